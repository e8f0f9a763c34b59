// The record navigator bar: layout arithmetic, enabled states, the per-button events with
// ECleanEnable, the delete confirmation, hints, the keyboard focus mark, the auto-repeat of
// prior and next, and the bar over a real dataset of a .da3 file.
#include <QAbstractButton>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QTest>
#include <bitset>
#include <memory>

#include "ScriptedPrompts.h"
#include "core/common/Error.h"
#include "core/files/max2data.h"
#include "gui/widgets/DataSetModel.h"
#include "gui/widgets/KVDBNavigator.h"

using namespace rpgui;

namespace {

// A data source whose state the test sets and whose commands it records.
class FakeSource : public TDataSource {
  public:
    // The defaults describe an open, modifiable dataset that is being browsed away from both ends.
    // Assigning a flag emits nothing, so a test that wants the bar to notice a change either sets
    // the flags before SetDataSource() or emits a signal afterwards.
    bool active = true, bof = false, eof = false, canModify = true, editing = false;
    QStringList log;
    // Next() does not reset this flag: every call fails until the test clears it.
    bool failNext = false;

    bool IsActive() const override { return active; }
    bool IsBof() const override { return bof; }
    bool IsEof() const override { return eof; }
    bool CanModify() const override { return canModify; }
    bool IsEditing() const override { return editing; }
    void First() override { log << "First"; }
    void Prior() override { log << "Prior"; }
    void Next() override {
        // The call is logged before the throw, so a failed command still leaves one entry. The
        // auto-repeat test counts on this to tell one failed attempt from two.
        log << "Next";
        if (failNext) throw rp::DatabaseError("KVD: Запись не прочитана");
    }
    void Last() override { log << "Last"; }
    void Insert() override { log << "Insert"; }
    void Delete() override { log << "Delete"; }
    void Edit() override { log << "Edit"; }
    void Post() override { log << "Post"; }
    void Cancel() override { log << "Cancel"; }
    void Refresh() override { log << "Refresh"; }
    // Lets a test announce a state it has just assigned, as a real source would after a move or an
    // edit.
    void Changed() { emit DataChanged(); }
};

// The enabled buttons as a string of 20 digits, button 0 first.
QString EnabledMask(const TKVDBNavigator& nav) {
    QString s;
    // Position i of the string is button index i, so a mask can be compared with the expected
    // digits and read from left to right.
    for (int i = 0; i < kNavButtonCount; ++i) s += nav.ButtonEnabled(i) ? '1' : '0';
    return s;
}

// Sets the n lowest bits, one per button index: FirstButtons(13) is 8192 - 1 = 8191, buttons 0 to
// 12. FirstButtons(10) is 1023, the set a new navigator shows. The shift needs n below the bit
// width of TKVButtonSet.
TKVButtonSet FirstButtons(int n) {
    return (TKVButtonSet(1) << n) - 1;
}

// Repeat timers the test fires itself: the navigator's auto-repeat without waiting.
struct ManualTimers {
    // Keeps what the navigator asked for instead of measuring time: the last interval, whether the
    // timer runs, and the callback. Ticks happen only when the test calls Fire(), so the repeat
    // can be checked step by step.
    struct Timer : TRepeatTimer {
        std::function<void()> tick;
        int interval = 0;
        bool active = false;
        // Start() sets the interval and arms the timer; SetInterval() changes the interval alone
        // and leaves the running state as it was.
        void Start(int ms) override { interval = ms, active = true; }
        void SetInterval(int ms) override { interval = ms; }
        void Stop() override { active = false; }
        // Does nothing on a stopped timer, as a real one would not tick. A test can therefore fire
        // again after an error to prove that the repeat has ended.
        void Fire() {
            if (active) tick();
        }
    };
    // Non-owning pointers in order of creation. The factory's caller owns the timers, so an entry
    // may be used only while that owner is alive.
    std::vector<Timer*> made;
    RepeatTimerFactory previous;

    ManualTimers() {
        // The factory captures this, so the object must stay where it is while the factory is
        // installed. The call returns the factory it replaces, which is kept for the destructor.
        previous = SetRepeatTimerFactory([this](QObject*, std::function<void()> tick) {
            auto t = std::make_unique<Timer>();
            t->tick = std::move(tick);
            // The raw pointer is taken before the return hands ownership to the caller.
            made.push_back(t.get());
            return t;
        });
    }
    // Puts the former factory back so that later tests do not call into a destroyed object.
    ~ManualTimers() { SetRepeatTimerFactory(previous); }
};

}  // namespace

// Qt Test runs the private slots as tests, except for the hooks initTestCase(), init() and
// cleanup() and the functions ending in _data, which supply the rows for the test of the same
// name. The tests share one prompt script; each builds its own navigator and source.
class TestNavigator : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<ScriptedPrompts> prompts;

  private slots:
    void initTestCase() { prompts = std::make_unique<ScriptedPrompts>(); }
    // Runs before every test and every data row, so prompts recorded earlier cannot satisfy or
    // spoil the checks of the next one.
    void init() { prompts->Clear(); }
    // An answer left in the queue means that an expected prompt never came up, and it fails the
    // test here.
    void cleanup() { QCOMPARE(prompts->Pending(), 0); }

    void layoutArithmetic_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<uint>("visible");
        QTest::addColumn<bool>("aligned");
        QTest::addColumn<int>("barWidth");
        QTest::addColumn<int>("barHeight");
        QTest::addColumn<QString>("widths");  // of the visible buttons, left to right
        // 536 = 13 * 41 + 3: the three spare pixels go to the 3rd, 7th and 11th buttons, spread
        // over the bar rather than added at one end.
        QTest::newRow("13 aligned in 536") << 536 << 25 << uint(FirstButtons(13)) << true << 536
                                           << 25 << "41 41 42 41 41 41 42 41 41 41 42 41 41";
        // 241 = 10 * 24 + 1. A bar that is not aligned keeps its buttons equal and gives up the
        // spare pixel, so it ends 240 wide.
        QTest::newRow("10 not aligned in 241")
            << 241 << 25 << uint(TKVDBNavigator::kDefaultButtons) << false << 240 << 25
            << "24 24 24 24 24 24 24 24 24 24";
        // The same input as the row before, but an aligned bar must keep its 241 pixels, so the
        // button with index 5 takes the extra one.
        QTest::newRow("10 aligned in 241: remainder in the middle")
            << 241 << 25 << uint(TKVDBNavigator::kDefaultButtons) << true << 241 << 25
            << "24 24 24 24 24 25 24 24 24 24";
        // A button is at least 20 wide and the bar at least 18 high. Ten buttons need 200, so the
        // minimum wins over the requested 100 even when aligned.
        QTest::newRow("too narrow and too low") << 100 << 10 << uint(FirstButtons(10)) << true
                                                << 200 << 18 << "20 20 20 20 20 20 20 20 20 20";
        // The width is divided by one instead of zero, which leaves all 50 pixels to the bar. No
        // button is listed, hence the empty text.
        QTest::newRow("no visible button counts as one")
            << 50 << 25 << 0u << false << 50 << 25 << "";
        // Indexes 0, 7 and 19 are packed together without gaps for the hidden ones. 100 = 3 * 33 +
        // 1, and the middle button gets the spare pixel.
        QTest::newRow("scattered buttons")
            << 100 << 25
            << uint(NavButtonBit(nbFirst) | NavButtonBit(nbPost) | NavButtonBit(nbUButton8)) << true
            << 100 << 25 << "33 34 33";
    }
    void layoutArithmetic() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(uint, visible);
        QFETCH(bool, aligned);
        QFETCH(int, barWidth);
        QFETCH(int, barHeight);
        QFETCH(QString, widths);
        // ComputeLayout() is called without a navigator object, so the numbers are checked free of
        // any window system effects.
        const auto l = TKVDBNavigator::ComputeLayout(width, height, visible, aligned);
        QCOMPARE(l.width, barWidth);
        QCOMPARE(l.height, barHeight);
        QStringList got;
        // Running left edge of the next visible button; after the loop it is the sum of the
        // visible widths.
        int x = 0;
        for (int i = 0; i < kNavButtonCount; ++i) {
            if ((visible >> i) & 1u) {
                QCOMPARE(l.left[size_t(i)], x);  // packed from the left
                x += l.buttonWidth[size_t(i)];
                got << QString::number(l.buttonWidth[size_t(i)]);
            } else {
                QCOMPARE(l.left[size_t(i)], l.width + 1);  // just right of the bar
            }
        }
        QCOMPARE(got.join(' '), widths);
        // The buttons must fill the bar exactly. With none visible x stays 0 while the bar keeps
        // its width, so the check does not apply.
        if (visible) QCOMPARE(x, l.width);
    }

    void widgetFollowsLayout() {
        // Not aligned: the bar trims itself to ten 24-pixel buttons.
        TKVDBNavigator nav;
        QCOMPARE(nav.VisibleButtons(), TKVButtonSet(1023));
        // The constructor has already applied the layout: 241 is cut to 10 * 24 = 240.
        QCOMPARE(nav.width(), 240);  // created 241 wide
        // 250 is a multiple of ten, so there is nothing to trim and the width must survive showing
        // the window.
        nav.resize(250, 25);
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        QCOMPARE(nav.width(), 250);
        nav.resize(241, 25);
        // The trim may come only after resize() has returned, so the check polls while events are
        // processed.
        QTRY_COMPARE(nav.width(), 240);
        // Index 2 starts after two buttons of 24 pixels.
        QCOMPARE(nav.Button(nbNext)->geometry(), QRect(48, 0, 24, 25));
        QVERIFY(nav.Button(nbLocate)->isHidden());

        // Aligned in a layout 536 wide with 13 buttons: the 3rd, 7th and 11th are 42 wide.
        QWidget host;
        auto* lay = new QHBoxLayout(&host);
        // Default margins would take pixels from the 536 and change the expected widths.
        lay->setContentsMargins(0, 0, 0, 0);
        auto* bar = new TKVDBNavigator(&host);
        bar->SetAligned(true);
        bar->SetVisibleButtons(FirstButtons(13));
        lay->addWidget(bar);
        host.resize(536, 25);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(bar->width(), 536);
        QCOMPARE(bar->Button(2)->width(), 42);
        QCOMPARE(bar->Button(6)->width(), 42);
        QCOMPARE(bar->Button(10)->width(), 42);
        QCOMPARE(bar->Button(3)->width(), 41);
        // QRect::right() is left + width - 1, so 535 means that the last button ends on the last
        // pixel of a bar 536 wide.
        QCOMPARE(bar->Button(12)->geometry().right(), 535);
        // Keeps a layout from squeezing the bar below 13 * 20 = 260 pixels.
        QVERIFY(bar->minimumSizeHint().width() >= 13 * 20);
    }

    void enabledStates_data() {
        QTest::addColumn<bool>("oldMode");
        QTest::addColumn<bool>("bof");
        QTest::addColumn<bool>("eof");
        QTest::addColumn<bool>("canModify");
        QTest::addColumn<bool>("editing");
        //                        F P N L I D E P C R L P users
        QTest::addColumn<QString>("mask");
        // The base row: only post and cancel are off, since there is no edit to finish.
        QTest::newRow("browsing in the middle")
            << true << false << false << true << false << "11111110011111111111";
        QTest::newRow("at the beginning")
            << true << true << false << true << false << "00111110011111111111";
        QTest::newRow("at the end")
            << true << false << true << true << false << "11001110011111111111";
        // The source has no flag for emptiness; being at both ends at once stands for it. All four
        // moves and delete go off, while insert and edit stay on.
        QTest::newRow("empty") << true << true << true << true << false << "00001010011111111111";
        // Editing swaps the group: edit goes off, post and cancel come on, and the moves stay
        // available.
        QTest::newRow("editing") << true << false << false << true << true
                                 << "11111101111111111111";
        // With OldMode a source that cannot be modified switches off insert, delete and edit.
        QTest::newRow("read-only")
            << true << false << false << false << false << "11110000011111111111";
        // Without OldMode canModify has no effect: the mask equals that of the base row.
        QTest::newRow("read-only without OldMode")
            << false << false << false << false << false << "11111110011111111111";
        // Without OldMode an empty source does not switch off delete either. Edit is off here
        // because of the editing flag, not because of canModify.
        QTest::newRow("empty read-only without OldMode")
            << false << true << true << false << true << "00001101111111111111";
    }
    void enabledStates() {
        QFETCH(bool, oldMode);
        QFETCH(bool, bof);
        QFETCH(bool, eof);
        QFETCH(bool, canModify);
        QFETCH(bool, editing);
        QFETCH(QString, mask);
        FakeSource ds;
        TKVDBNavigator nav;
        // OldMode and the source's flags are all set before SetDataSource(), so the mask is right
        // without any signal from the source.
        nav.OldMode = oldMode;
        ds.bof = bof;
        ds.eof = eof;
        ds.canModify = canModify;
        ds.editing = editing;
        nav.SetDataSource(&ds);
        QCOMPARE(EnabledMask(nav), mask);
    }

    void disabledOrInactiveBarHasNoButtons() {
        FakeSource ds;
        TKVDBNavigator nav;
        QCOMPARE(EnabledMask(nav), QString(20, '0'));  // no data source
        nav.SetDataSource(&ds);
        QVERIFY(nav.ButtonEnabled(nbFirst));
        ds.active = false;
        emit ds.ActiveStateChanged();
        QCOMPARE(EnabledMask(nav), QString(20, '0'));
        // The source is made active again first, so that the zeros expected next can come only
        // from the disabled widget.
        ds.active = true;
        ds.Changed();
        nav.setEnabled(false);
        QCOMPARE(EnabledMask(nav), QString(20, '0'));
        nav.setEnabled(true);
        QVERIFY(nav.ButtonEnabled(nbFirst));
        // A data source that goes away leaves the bar without one.
        auto* temp = new FakeSource;
        nav.SetDataSource(temp);
        delete temp;
        QVERIFY(!nav.DataSource());
        QCOMPARE(EnabledMask(nav), QString(20, '0'));
    }

    void clicksAndEvents() {
        FakeSource ds;
        TKVDBNavigator nav;
        // All 20 bits, so every button is visible, including locate, print and the user buttons
        // that are hidden by default.
        nav.SetVisibleButtons((TKVButtonSet(1) << kNavButtonCount) - 1);
        nav.SetDataSource(&ds);
        // One list for all callbacks: comparing it checks their order as well as their number. The
        // digits are button indexes, so Before2 belongs to nbNext and Click7 to nbPost.
        QStringList events;
        nav.BeforeAction = [&](TKVDBNavigator&, TKVNavigateBtn b) {
            events << QStringLiteral("Before%1").arg(int(b));
        };
        nav.OnClick = [&](TKVDBNavigator&, TKVNavigateBtn b) {
            events << QStringLiteral("Click%1").arg(int(b));
        };

        // Built-in actions: BeforeAction, the command, OnClick.
        nav.Button(nbNext)->click();
        // ClickButton() does not look at the enabled state, whereas click() on a disabled button
        // does nothing.
        nav.ClickButton(nbPost);  // the button itself is disabled while browsing
        QCOMPARE(ds.log, QStringList({"Next", "Post"}));
        QCOMPARE(events, QStringList({"Before2", "Click2", "Before7", "Click7"}));

        // ECleanEnable with OnDelete: only the event (no confirmation, no deletion, no
        // OnClick).
        ds.log.clear();
        events.clear();
        nav.OnDelete = [&](TKVDBNavigator&, TDataSource& s) {
            QCOMPARE(&s, static_cast<TDataSource*>(&ds));
            events << "OnDelete";
        };
        nav.ClickButton(nbDelete);
        QCOMPARE(events, QStringList({"OnDelete"}));
        QVERIFY(ds.log.isEmpty());
        QVERIFY(prompts->Calls().isEmpty());

        // Without ECleanEnable: the event, then the confirmation and the deletion.
        nav.ECleanEnable = false;
        events.clear();
        // The answer must be queued before the click, because the confirmation is asked inside
        // ClickButton().
        prompts->QueueAnswer(Answer::Ok);
        nav.ClickButton(nbDelete);
        QCOMPARE(events, QStringList({"OnDelete", "Before5", "Click5"}));
        QCOMPARE(ds.log, QStringList({"Delete"}));
        QCOMPARE(prompts->Calls().size(), 1);
        QCOMPARE(prompts->Calls()[0].text, QStringLiteral("Delete record?"));
        QCOMPARE(prompts->Calls()[0].buttons, ButtonsOkCancel);

        // Cancel of the confirmation deletes nothing and still fires OnClick.
        nav.OnDelete = nullptr;
        ds.log.clear();
        events.clear();
        prompts->QueueAnswer(Answer::Cancel);
        nav.ClickButton(nbDelete);
        QVERIFY(ds.log.isEmpty());
        QCOMPARE(events, QStringList({"Before5", "Click5"}));

        // No confirmation when ConfirmDelete is off.
        nav.ConfirmDelete = false;
        // Drops the two confirmations recorded above, so the empty list checked below speaks for
        // this click alone.
        prompts->Clear();
        nav.ClickButton(nbDelete);
        QCOMPARE(ds.log, QStringList({"Delete"}));
        QVERIFY(prompts->Calls().isEmpty());

        // User buttons, locate and print: their event, then BtnClick (no command of its own).
        ds.log.clear();
        events.clear();
        // Turned on again to show that it matters for delete but not here: user buttons and locate
        // still get BeforeAction and OnClick after their own event.
        nav.ECleanEnable = true;
        nav.OnUserDef2 = [&](TKVDBNavigator&, TDataSource&) { events << "User2"; };
        nav.OnLocate = [&](TKVDBNavigator&, TDataSource&) { events << "Locate"; };
        nav.ClickButton(nbUButton2);
        nav.ClickButton(nbLocate);
        // Print has no handler set, so only Before11 and Click11 appear for it.
        nav.ClickButton(nbPrint);
        QCOMPARE(events, QStringList({"User2", "Before13", "Click13", "Locate", "Before10",
                                      "Click10", "Before11", "Click11"}));
        QVERIFY(ds.log.isEmpty());

        // An inactive dataset: no BeforeAction and no command, but OnClick.
        events.clear();
        // No signal is emitted, so the expected result requires ClickButton() to ask the source
        // for its state at the time of the click.
        ds.active = false;
        nav.ClickButton(nbFirst);
        QCOMPARE(events, QStringList({"Click0"}));
        QVERIFY(ds.log.isEmpty());

        // Events need a data source: without one the built-in path runs (and only OnClick).
        nav.SetDataSource(nullptr);
        events.clear();
        // OnUserDef2 is still set, but it takes a reference to a data source and there is none to
        // pass.
        nav.ClickButton(nbUButton2);
        QCOMPARE(events, QStringList({"Click13"}));
    }

    void commandErrorsReachTheErrorBox() {
        FakeSource ds;
        ds.failNext = true;
        TKVDBNavigator nav;
        nav.SetDataSource(&ds);
        // A direct call lets the exception through to its caller and shows no box.
        QVERIFY_THROWS_EXCEPTION(rp::DatabaseError, nav.ClickButton(nbNext));
        // Exceptions must not pass through Qt's signal delivery, so the button's own path has to
        // catch them. Only this second failure shows up in the prompt texts.
        nav.Button(nbNext)->click();  // through the button: the standard error box
        QCOMPARE(prompts->Texts(), QStringList({"KVD: Запись не прочитана"}));
    }

    void hints() {
        TKVDBNavigator nav;
        QCOMPARE(nav.Hints(), TKVDBNavigator::DefaultHints());
        QCOMPARE(nav.Hints().size(), 20);
        QCOMPARE(nav.Hints().first(), QStringLiteral("FIRST"));
        QCOMPARE(nav.Hints().last(), QStringLiteral("USER8"));
        QCOMPARE(nav.Button(nbRefresh)->toolTip(), QStringLiteral("REFRESH"));

        // 25 empty entries, more than there are buttons: the surplus must do no harm, and an empty
        // entry falls back to the default hint.
        QStringList custom(25);
        custom[1] = QStringLiteral("Предыдущая запись");
        custom[12] = QStringLiteral("Экспорт в Word");
        custom[22] = QStringLiteral("beyond the buttons");
        nav.SetHints(custom);
        QCOMPARE(nav.Button(nbPrior)->toolTip(), QStringLiteral("Предыдущая запись"));
        QCOMPARE(nav.Button(nbUButton1)->toolTip(), QStringLiteral("Экспорт в Word"));
        QCOMPARE(nav.Button(nbNext)->toolTip(), QStringLiteral("NEXT"));  // empty entry
        // The list comes back as it was set, with its empty entries and those beyond the last
        // button, and not as the resolved hints.
        QCOMPARE(nav.Hints(), custom);

        nav.SetHints(TKVDBNavigator::DefaultHints());  // the default text clears the custom list
        QCOMPARE(nav.Button(nbPrior)->toolTip(), QStringLiteral("PRIOR"));
        QCOMPARE(nav.Hints(), TKVDBNavigator::DefaultHints());
    }

    void keyboardFocusMark() {
        FakeSource ds;
        TKVDBNavigator nav;
        // Indexes 0, 2, 7 and 12, so each arrow key step has hidden buttons to skip.
        nav.SetVisibleButtons(NavButtonBit(nbFirst) | NavButtonBit(nbNext) | NavButtonBit(nbPost) |
                              NavButtonBit(nbUButton1));
        nav.SetDataSource(&ds);
        QCOMPARE(nav.focusPolicy(), Qt::NoFocus);  // TabStop is off by default
        nav.SetTabStop(true);
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        nav.activateWindow();
        nav.setFocus();
        QCOMPARE(nav.FocusedButton(), 0);
        QTest::keyClick(&nav, Qt::Key_Left);  // not beyond the first
        QCOMPARE(nav.FocusedButton(), 0);
        QTest::keyClick(&nav, Qt::Key_Right);  // over the hidden prior
        QCOMPARE(nav.FocusedButton(), int(nbNext));
        QTest::keyClick(&nav, Qt::Key_Space);
        QCOMPARE(ds.log, QStringList({"Next"}));
        QTest::keyClick(&nav, Qt::Key_Right);
        QCOMPARE(nav.FocusedButton(), int(nbPost));
        // Space respects the enabled state, unlike a direct ClickButton(nbPost).
        QTest::keyClick(&nav, Qt::Key_Space);  // post is disabled while browsing
        QCOMPARE(ds.log, QStringList({"Next"}));
        QTest::keyClick(&nav, Qt::Key_Right);
        QTest::keyClick(&nav, Qt::Key_Right);  // past the last visible: the last index
        QCOMPARE(nav.FocusedButton(), kNavButtonCount - 1);
        // From index 19 the mark goes back over the hidden buttons 18 to 13 and lands on 12.
        QTest::keyClick(&nav, Qt::Key_Left);
        QCOMPARE(nav.FocusedButton(), int(nbUButton1));
        // A mouse press makes the pressed button the focused one.
        QTest::mouseClick(nav.Button(nbFirst), Qt::LeftButton);
        QCOMPARE(nav.FocusedButton(), int(nbFirst));
        QCOMPARE(ds.log, QStringList({"Next", "First"}));
    }

    void autoRepeatOfPriorAndNext() {
        // Declared before the navigator, so the factory is in place when a timer is needed and is
        // removed only after the navigator is gone.
        ManualTimers timers;
        FakeSource ds;
        TKVDBNavigator nav;
        nav.SetDataSource(&ds);
        QAbstractButton* next = nav.Button(nbNext);
        QTest::mousePress(next, Qt::LeftButton);
        // Only the pressed button has a timer so far; prior gets its own at its first press, and
        // both are reused later.
        QCOMPARE(timers.made.size(), size_t(1));
        ManualTimers::Timer& t = *timers.made[0];
        QVERIFY(t.active);
        QCOMPARE(t.interval, TKVDBNavigator::kRepeatDelay);
        QVERIFY(ds.log.isEmpty());  // nothing before the first delay
        t.Fire();
        // The first tick switches from the long initial delay to the shorter repeat interval.
        QCOMPARE(t.interval, TKVDBNavigator::kRepeatInterval);
        t.Fire();
        t.Fire();
        QCOMPARE(ds.log, QStringList({"Next", "Next", "Next"}));
        QTest::mouseRelease(next, Qt::LeftButton);  // the release adds the ordinary click
        QVERIFY(!t.active);
        // Three repeats and the click of the release make four.
        QCOMPARE(ds.log.size(), 4);

        // A new press starts from the first delay again, on the same timer.
        ds.log.clear();
        QTest::mousePress(nav.Button(nbPrior), Qt::LeftButton);
        QCOMPARE(timers.made.size(), size_t(2));
        QTest::mouseRelease(nav.Button(nbPrior), Qt::LeftButton);
        QTest::mousePress(next, Qt::LeftButton);
        QCOMPARE(timers.made.size(), size_t(2));
        QCOMPARE(t.interval, TKVDBNavigator::kRepeatDelay);

        // An error in a repeated click stops the repeat and is reported once.
        ds.log.clear();
        ds.failNext = true;
        // This tick logs Next, fails, shows the error and stops the timer. The second Fire() below
        // then finds it inactive and adds neither a log entry nor a message.
        t.Fire();
        QVERIFY(!t.active);
        t.Fire();
        QCOMPARE(ds.log, QStringList({"Next"}));
        QCOMPARE(prompts->Texts(), QStringList({"KVD: Запись не прочитана"}));
        // Must be cleared before the release, whose ordinary click calls Next() again: the failed
        // call and this one make the two entries.
        ds.failNext = false;
        prompts->Clear();
        QTest::mouseRelease(next, Qt::LeftButton);
        QCOMPARE(ds.log.size(), 2);

        // Other buttons do not repeat.
        ds.log.clear();
        QTest::mousePress(nav.Button(nbLast), Qt::LeftButton);
        // Still two: pressing last creates no timer.
        QCOMPARE(timers.made.size(), size_t(2));
        QTest::mouseRelease(nav.Button(nbLast), Qt::LeftButton);
        QCOMPARE(ds.log, QStringList({"Last"}));
    }

    void overADataSet() {
        QTemporaryDir dir;
        // The Qt path is converted to the file system's 8-bit encoding, because the data classes
        // take a std::string.
        const std::string path = QFile::encodeName(dir.filePath("p.da3")).toStdString();
        {
            rp::TKV_GetXYBuffer a("p");
            // Three records, so record numbers run from 0 to 2 and there is a middle between the
            // two ends.
            for (int i = 0; i < 3; ++i) a.AddXY(20 + i, 100 + i);
            rp::SaveToDA3(a, path);
        }
        rp::TKV_DDataSet kvd;
        kvd.FileName = path;
        // The source works on kvd through a pointer. The order of declaration makes the navigator
        // go first, then the source, then the dataset.
        TKVDataSource source(&kvd);
        TKVDBNavigator nav;
        nav.SetVisibleButtons(TKVDBNavigator::kDefaultButtons);
        nav.SetDataSource(&source);
        QCOMPARE(EnabledMask(nav), QString(20, '0'));  // closed
        // No signal is sent by hand from here on: the source must report opening, moves and state
        // changes of the dataset itself.
        kvd.Open();
        QCOMPARE(EnabledMask(nav), QStringLiteral("00111110011111111111"));
        nav.Button(nbLast)->click();
        QCOMPARE(kvd.RecNo(), 2);
        QCOMPARE(EnabledMask(nav), QStringLiteral("11001110011111111111"));
        nav.Button(nbEdit)->click();
        QCOMPARE(kvd.State(), rp::dsEdit);
        // Editing the last record combines two rules: next and last are off because of the
        // position, edit is off and post and cancel are on because of the state.
        QCOMPARE(EnabledMask(nav).left(10), QStringLiteral("1100110111"));
        nav.Button(nbCancel)->click();
        QCOMPARE(kvd.State(), rp::dsBrowse);
        // Cancel has returned the dataset to browsing on the last record, which is the one deleted
        // once the confirmation is answered.
        prompts->QueueAnswer(Answer::Ok);
        nav.Button(nbDelete)->click();
        QCOMPARE(kvd.RecordCount(), 2);
        nav.Button(nbFirst)->click();
        QCOMPARE(kvd.RecNo(), 0);
        QVERIFY(!nav.ButtonEnabled(nbPrior));
        kvd.Close();
        QCOMPARE(EnabledMask(nav), QString(20, '0'));
        // Detaches the source from the dataset while both still exist.
        source.SetDataSet(nullptr);
    }
};

// Provides main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestNavigator)
#include "test_navigator.moc"
