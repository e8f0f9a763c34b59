// The array-selection dialog run through the main window's AskArray: the tree of windows and
// their offered arrays, the information panel, the fragment borders, the copy modes and the
// messages.
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>

#include "MainWindowTest.h"
#include "ScriptedModal.h"
#include "ScriptedPrompts.h"
#include "core/common/Error.h"
#include "gui/shell/Application.h"
#include "gui/shell/ElidedLabel.h"
#include "gui/shell/Frame.h"
#include "gui/shell/UDM.h"
#include "gui/shell/USelectData.h"
#include "gui/widgets/KVChart.h"

using rpgui::TFSelectData;
using rpgui::TKVFormCommon;

namespace {

// Each test queues a script, calls Ask, and the script then works the widgets of the open
// selection dialog in place of the user. init() builds the common scene: w1 offers a1, which has a
// chart, and a2, which has none, while w2 holds only arrays that are not offered. AskArray answers
// 1 for a choice, 2 for Cancel or when there is no window, and 0 when the dialog could not be
// prepared. A script has to be queued before the call that opens the dialog, and cleanup() fails a
// test whose script was not used.
const QString kFailed = QStringLiteral("Что за дерьмецо - не получилось вызвать окно данных!");

// Gives an array a chart without a widget. The dialog shows the bottom range and offers the chart
// mode only for an array with a linked chart, so the left range can stay fixed at 0 to 1 and its
// setters empty.
class TFakeChart : public rp::IChart {
  public:
    TFakeChart(double lo, double hi) : FLo(lo), FHi(hi) {}
    double BottomMin() const override { return FLo; }
    double BottomMax() const override { return FHi; }
    double LeftMin() const override { return 0; }
    double LeftMax() const override { return 1; }
    void SetBottomMin(double v) override { FLo = v; }
    void SetBottomMax(double v) override { FHi = v; }
    void SetLeftMin(double) override {}
    void SetLeftMax(double) override {}
    void Repaint() override {}

  private:
    double FLo, FHi;
};

// An array whose caption cannot be read.
class TBrokenArray : public rp::TKV_GetXYBuffer {
  public:
    // The tree needs the caption of each offered array, so this exception strikes while the dialog
    // is being filled, before a script could run.
    std::string GetCaption() const override { throw rp::Error("broken"); }
};

// A window with the arrays of a test, registered in the order given.
class TWindow : public TKVFormCommon {
    Q_OBJECT
  public:
    TWindow(const QString& title, std::vector<rp::TKV_GetXY*> arrays) {
        setWindowTitle(title);
        // The window receives plain pointers; the arrays stay owned by the test or by the fixture.
        for (rp::TKV_GetXY* a : arrays) RegisterArray(a);
        resize(300, 200);
    }
};

// Five points at X = 10, 20, ..., 50.
std::unique_ptr<rp::TKV_GetXYBuffer> Profile(const std::string& caption) {
    auto a = std::make_unique<rp::TKV_GetXYBuffer>(caption);
    // i runs from 1 to 5, which gives (10, 100) to (50, 500). The fragment counts in the tests
    // below depend on these X values.
    for (int i = 1; i <= 5; ++i) a->AddXY(10.0 * i, 100.0 * i);
    return a;
}

// A script receives the base form type, so the cast is checked here once for all scripts. The
// function returns a reference and has no null to hand back, hence qFatal, which ends the whole
// run.
TFSelectData& Dialog(TKVFormCommon& f) {
    auto* d = qobject_cast<TFSelectData*>(&f);
    if (!d) qFatal("not the selection dialog");
    return *d;
}

// Moves the cursor to the node of `array` as the user would.
void Pick(TFSelectData& d, const rp::TKV_GetXY* array) {
    // QVERIFY returns from this helper only. If the node is missing the test is marked as failed,
    // but the calling script goes on with the cursor where it was.
    QTreeWidgetItem* node = d.NodeOf(array);
    QVERIFY(node);
    d.TV->setCurrentItem(node);
}

// Clicks item `index` of the copy-mode group.
void ClickMode(TFSelectData& d, int index) {
    QList<QRadioButton*> items = d.RGD->findChildren<QRadioButton*>();
    // The index is the button's position in the group and equals the mode returned: 0 whole, 1
    // fragment, 2 chart. The count is checked first because items[index] would be out of range
    // with a button missing.
    QCOMPARE(items.size(), 3);
    QTest::mouseClick(items[index], Qt::LeftButton);
}

// A script for the modal dialog: `body` works it (its checks may fail and return early),
// then the dialog closes with `result` (mrNone: with what the body's clicks set).
ScriptedModal::Script Run(std::function<void(TFSelectData&)> body, int result) {
    // Both values are captured by copy because the script runs later, inside Ask, when Run has
    // already returned. Locals that a body captures by reference must still exist then, so Ask is
    // called from the same test function.
    return [body, result](TKVFormCommon& f) {
        body(Dialog(f));
        return result;
    };
}

// QIcon has no equality operator, so icons are drawn at 16 by 16 and compared pixel by pixel as
// images.
QImage Picture(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage();
}

}  // namespace

// The fixture owns the arrays, the chart and the modal script queue, and init() makes them anew
// for each test. The two windows are plain pointers because they are handed to the main window
// with AddChild.
class TestSelect : public MainWindowTest {
    Q_OBJECT
  public:
    TestSelect() : MainWindowTest(1000, 700) {}

  private:
    std::unique_ptr<ScriptedModal> modal;

    std::unique_ptr<rp::TKV_GetXYBuffer> a1, a2, hidden, b1, b2;
    std::unique_ptr<TFakeChart> chart;
    TWindow *w1 = nullptr, *w2 = nullptr;

    // Puts the arguments into AskArray's order and supplies the usual prompt. The caption, mode
    // and array are outputs: the tests without a window and with a failing array check that values
    // passed in are then left alone.
    int Ask(bool wholeOnly, QString& caption, int& mode, rp::TKV_GetXY*& array,
            const QString& prompt = QStringLiteral("Выбор массива для обработки")) {
        return main->AskArray(prompt, wholeOnly, caption, mode, array);
    }

  private slots:
    void init() {
        MainWindowTest::init();
        modal = std::make_unique<ScriptedModal>();
        // The range 15 to 35 differs from the arrays' own X range of 10 to 50, so a panel showing
        // the wrong one of the two would be noticed.
        chart = std::make_unique<TFakeChart>(15, 35);
        a1 = Profile("Массив данных");
        a1->SetLink_Chart(chart.get());
        a2 = Profile("Без графика");
        hidden = Profile("Скрытый");
        // An array can be registered with its window and still be kept out of the tree. This one
        // stands between a1 and a2 in w1, so the tree test also sees that the gap closes: two
        // children, not three.
        hidden->Exp_List_Enable = false;
        b1 = Profile("Только скрытый");
        b1->Exp_List_Enable = false;
        b2 = Profile("Тоже скрытый");
        b2->Exp_List_Enable = false;
        w1 = new TWindow(QStringLiteral("first.da3"), {a1.get(), hidden.get(), a2.get()});
        w2 = new TWindow(QStringLiteral("Обработка"), {b1.get(), b2.get()});
        main->AddChild(w1);
        main->AddChild(w2);
        // w2 was added last, so w1 is made active explicitly. The tree test relies on it for the
        // starting cursor and for the picture of the active window.
        main->ActivateChild(w1);
        QCOMPARE(main->ActiveChild(), w1);
    }
    void cleanup() {
        MainWindowTest::cleanup();
        // A script left in the queue means that an expected dialog did not open, so the checks
        // inside that script were not made either.
        QCOMPARE(modal->Pending(), 0);
        modal.reset();
    }

    // No script is queued, because the call has to end before the dialog opens. The unusual values
    // "keep" and 7 show that the outputs are not written on this path.
    void noChildWindow() {
        CloseChildWindows(main);
        QString caption = QStringLiteral("keep");
        int mode = 7;
        rp::TKV_GetXY* array = nullptr;
        QCOMPARE(Ask(false, caption, mode, array), 2);
        QCOMPARE(prompts->Texts(), QStringList({QStringLiteral("Нет  окна  с  данными !!!")}));
        QVERIFY(modal->Shown().isEmpty());
        QCOMPARE(caption, QStringLiteral("keep"));
        QCOMPARE(mode, 7);
        QVERIFY(!array);
    }

    void treeListsWindowsAndOfferedArrays() {
        // The checks in this body run inside Ask, while the dialog is open. A failing one leaves
        // only the body; Run still returns mrCancel, so the dialog closes and the test goes on.
        modal->Queue(Run(
            [&](TFSelectData& d) {
                {
                    QCOMPARE(d.windowTitle(), QStringLiteral("Выбор массива для обработки"));
                    QCOMPARE(d.TV->topLevelItemCount(), 2);
                    QTreeWidgetItem* n1 = d.TV->topLevelItem(0);
                    QTreeWidgetItem* n2 = d.TV->topLevelItem(1);
                    QCOMPARE(n1->text(0), QStringLiteral("first.da3"));
                    QCOMPARE(n2->text(0), QStringLiteral("Обработка"));
                    // The arrays with Exp_List_Enable, in the window's order; a window without
                    // any is a node without children.
                    QCOMPARE(n1->childCount(), 2);
                    QCOMPARE(n1->child(0)->text(0), QStringLiteral("Массив данных"));
                    QCOMPARE(n1->child(1)->text(0), QStringLiteral("Без графика"));
                    QCOMPARE(n2->childCount(), 0);
                    QVERIFY(n1->isExpanded());
                    // Pictures: active window, other window, array.
                    const rpgui::TDM& dm = rpgui::DM();
                    QCOMPARE(Picture(n1->icon(0)), Picture(dm.Image(rpgui::TDM::imgActiveWindow)));
                    QCOMPARE(Picture(n2->icon(0)), Picture(dm.Image(rpgui::TDM::imgWindow)));
                    QCOMPARE(Picture(n1->child(0)->icon(0)),
                             Picture(dm.Image(rpgui::TDM::imgArray)));
                    QVERIFY(Picture(n1->icon(0)) != Picture(n2->icon(0)));
                    // The active window's node is under the cursor; it carries no array.
                    QCOMPARE(d.TV->currentItem(), n1);
                    // With a window node under the cursor there is nothing to copy, so the size is
                    // a question mark and both OK and the border button are disabled until an
                    // array is picked.
                    QCOMPARE(d.lbSize->text(), QStringLiteral("?"));
                    QVERIFY(d.LBName->FullText().isEmpty());
                    QVERIFY(!d.OKButton->isEnabled());
                    QVERIFY(!d.BB->isEnabled());
                    QVERIFY(d.Lbfx1->text().isEmpty());
                    QVERIFY(d.BitBtn1->isDefault());

                    // An array node fills the panel.
                    a1->SetXMin(12.3456789);
                    a1->SetXMax(41.5);
                    a1->FFileKind = 256;
                    Pick(d, a1.get());
                    QCOMPARE(d.LBName->FullText(), QStringLiteral("Массив данных"));
                    QCOMPARE(d.lbSize->text(), QStringLiteral("5"));
                    QCOMPARE(d.Lbfmode->text(), QStringLiteral("DA3Mode"));
                    QCOMPARE(d.Lbfx1->text(), QStringLiteral("12,34568"));
                    QCOMPARE(d.Lbfx2->text(), QStringLiteral("41,50000"));
                    QVERIFY(!d.Label9->isHidden());
                    QCOMPARE(d.Lbgx1->text(), QStringLiteral("15,00000"));
                    QCOMPARE(d.Lbgx2->text(), QStringLiteral("35,00000"));
                    QVERIFY(d.OKButton->isEnabled());
                    QVERIFY(d.BB->isEnabled());
                    // Without a chart the chart range is hidden and empty.
                    Pick(d, a2.get());
                    QVERIFY(d.Label9->isHidden() && d.Label10->isHidden() && d.Label12->isHidden());
                    QVERIFY(d.Lbgx1->text().isEmpty() && d.Lbgx2->text().isEmpty());
                    // Back on a window node everything is cleared again.
                    d.TV->setCurrentItem(n2);
                    QCOMPARE(d.lbSize->text(), QStringLiteral("?"));
                    QVERIFY(!d.OKButton->isEnabled());
                    QVERIFY(!d.SelectedArray());
                }
            },
            rpgui::mrCancel));
        QString caption;
        int mode = 0;
        rp::TKV_GetXY* array = nullptr;
        QCOMPARE(Ask(false, caption, mode, array), 2);
        QVERIFY(!array);
        QCOMPARE(modal->Shown(), QStringList({QStringLiteral("rpgui::TFSelectData")}));
    }

    // With many windows open the dialog opens tall enough for the whole tree, beside the chart
    // of the active window's array (where the fragment is shaded), and a long array name takes
    // one line: the rows below it stay where they are.
    void opensWithTheWholeTreeBesideTheChart() {
        // The wider main window leaves room for a tall dialog next to the chart window. The
        // fixture's size is restored at the end of the test.
        main->resize(1600, 1000);
        std::vector<std::unique_ptr<rp::TKV_GetXYBuffer>> arrays;
        for (int i = 0; i < 12; ++i) {
            arrays.push_back(Profile("Массив данных"));
            // Each pass adds one window node and two array nodes, 36 rows in all. With four rows
            // from the fixture and two for the chart window below, the tree has 42. The vector may
            // move its unique_ptrs as it grows, but the buffers stay in place, so pointers given
            // to earlier windows remain valid.
            arrays.push_back(Profile("Фон"));
            const size_t n = arrays.size();
            main->AddChild(new TWindow(QStringLiteral("окно %1").arg(i + 1),
                                       {arrays[n - 2].get(), arrays[n - 1].get()}));
        }
        // The 120 repeated letters make the name far too long for one row, and the file name
        // behind them is the part that cutting in the middle must keep visible.
        const std::string longName = "массив данных /home/user/измерения/2024/образец-" +
                                     std::string(120, 'x') + "/SiC_Zn.da3";
        auto named = Profile(longName);
        // This local hides the fixture's chart of the same name. A real widget is needed here,
        // since its place on the screen is compared with that of the dialog.
        auto* chart = new rpgui::TKVChart;
        rp::TKV_Series series;
        chart->AddSeries(&series);
        named->SetLink_Chart(chart);
        auto* holder = new TWindow(QStringLiteral("с графиком"), {named.get()});
        holder->SetCentralWidget(chart);
        // The top left corner is taken by the chart window, which leaves the space to its right
        // for the dialog.
        main->AddChild(holder)->setGeometry(0, 0, 560, 420);
        QCoreApplication::processEvents();
        modal->Queue(Run(
            [&](TFSelectData& d) {
                // The script places and shows the dialog itself, then lets pending events run,
                // because positions and row rectangles are meaningful only after the layout is
                // done.
                d.PlaceOverOwner();
                d.show();
                QCoreApplication::processEvents();
                QVERIFY(main->WorkArea().contains(d.geometry()));
                // The iterator goes through the nodes from top to bottom, so the last one visited
                // is the bottom row. With the view at its top, a lower edge inside the viewport
                // means that the whole tree fits without scrolling.
                QTreeWidgetItemIterator it(d.TV);
                QTreeWidgetItem* last = nullptr;
                for (; *it; ++it) last = *it;
                QVERIFY(d.TV->visualItemRect(last).bottom() <= d.TV->viewport()->rect().bottom());
                // frameGeometry of a top-level window is in screen coordinates, so the chart's
                // corner has to be mapped to the screen before the two rectangles can be compared.
                const QRect onScreen(chart->mapToGlobal(QPoint(0, 0)), chart->size());
                QVERIFY(!d.frameGeometry().intersects(onScreen));
                Pick(d, a1.get());
                // The row's position is taken with a short name shown and again with the long one.
                // A name that wrapped onto a second line would push the row down and change y.
                const int row = d.Lbfx1->mapTo(&d, QPoint(0, 0)).y();
                Pick(d, named.get());
                QCoreApplication::processEvents();
                QCOMPARE(d.Lbfx1->mapTo(&d, QPoint(0, 0)).y(), row);
                QCOMPARE(d.LBName->FullText(), QString::fromStdString(longName));
                // In the tree too the long name is cut in the middle, its end in view.
                QCOMPARE(d.TV->textElideMode(), Qt::ElideMiddle);
                QVERIFY(d.TV->header()->sectionSize(0) <= d.TV->viewport()->width());
                QCOMPARE(d.NodeOf(named.get())->toolTip(0), QString::fromStdString(longName));
                QCOMPARE(d.LBName->toolTip(), QString::fromStdString(longName));
                // text holds what is drawn and FullText the uncut name, so the ellipsis is looked
                // for in text.
                QVERIFY(d.LBName->text().contains(QStringLiteral("…")));
            },
            rpgui::mrCancel));
        QString caption;
        int mode = 0;
        rp::TKV_GetXY* array = nullptr;
        QCOMPARE(Ask(false, caption, mode, array), 2);
        main->resize(1000, 700);
    }

    // What the dialog returns for the way the user leaves it.
    void copyModes_data() {
        QTest::addColumn<int>("item");          // item of RGD clicked
        QTest::addColumn<bool>("chartArray");   // the array picked has a chart
        QTest::addColumn<bool>("moveToPlain");  // then the cursor moves to one without
        QTest::addColumn<bool>("wholeOnly");
        QTest::addColumn<int>("mode");
        QTest::newRow("whole") << 0 << true << false << false << 0;
        QTest::newRow("fragment") << 1 << false << false << false << 1;
        QTest::newRow("chart") << 2 << true << false << false << 2;
        // The fallback to whole happens at the click. Item 2 clicked on a2 gives 0, but in the
        // next row it is clicked on a1, the cursor then moves to a2, and the mode stays 2 although
        // a2 has no chart.
        QTest::newRow("chart without a chart falls back") << 2 << false << false << false << 0;
        QTest::newRow("chart, then an array without one") << 2 << true << true << false << 2;
        // The group is disabled for a whole-only request, so the click on item 1 changes nothing
        // and the mode stays 0.
        QTest::newRow("whole only") << 1 << true << false << true << 0;
    }
    void copyModes() {
        QFETCH(int, item);
        QFETCH(bool, chartArray);
        QFETCH(bool, moveToPlain);
        QFETCH(bool, wholeOnly);
        QFETCH(int, mode);
        modal->Queue(Run(
            [&](TFSelectData& d) {
                QCOMPARE(d.RGD->isEnabled(), !wholeOnly);
                if (wholeOnly) QCOMPARE(d.RGDItemIndex(), 0);
                Pick(d, chartArray ? a1.get() : a2.get());
                ClickMode(d, item);
                if (moveToPlain) Pick(d, a2.get());
                a2->SetCaption("Новое имя");  // the caption is read when the dialog closes
                // The button sets the result here. That is why Run gets mrNone, which keeps what
                // the click has set.
                QTest::mouseClick(d.OKButton, Qt::LeftButton);
            },
            rpgui::mrNone));
        QString caption;
        int got = -1;
        rp::TKV_GetXY* array = nullptr;
        QCOMPARE(Ask(wholeOnly, caption, got, array), 1);
        QCOMPARE(got, mode);
        // a1 is expected only if it was picked and the cursor stayed on it, because the array
        // returned is the one under the cursor at closing.
        rp::TKV_GetXY* expected = (chartArray && !moveToPlain) ? a1.get() : a2.get();
        QCOMPARE(array, expected);
        QCOMPARE(caption, QString::fromStdString(expected->Caption()));
        if (expected == a2.get()) QCOMPARE(caption, QStringLiteral("Новое имя"));
    }

    // The copy mode stays between calls unless WholeOnly resets it.
    void copyModeKeptBetweenCalls() {
        QString caption;
        int mode = -1;
        rp::TKV_GetXY* array = nullptr;
        modal->Queue(Run(
            [&](TFSelectData& d) {
                Pick(d, a2.get());
                ClickMode(d, 1);
            },
            rpgui::mrOk));
        QCOMPARE(Ask(false, caption, mode, array), 1);
        QCOMPARE(mode, 1);
        // This script clicks no mode, so the 1 returned can come only from the choice made in the
        // first call.
        modal->Queue(Run(
            [&](TFSelectData& d) {
                QCOMPARE(d.RGDItemIndex(), 1);
                Pick(d, a2.get());
            },
            rpgui::mrOk));
        QCOMPARE(Ask(false, caption, mode, array), 1);
        QCOMPARE(mode, 1);
        // The whole-only call does more than answer 0 once: it overwrites the kept choice, and the
        // fourth call below finds item 0 selected and the group enabled again.
        modal->Queue(Run([&](TFSelectData& d) { Pick(d, a2.get()); }, rpgui::mrOk));
        QCOMPARE(Ask(true, caption, mode, array), 1);
        QCOMPARE(mode, 0);
        modal->Queue(Run(
            [&](TFSelectData& d) {
                QCOMPARE(d.RGDItemIndex(), 0);  // WholeOnly selected item 0
                QVERIFY(d.RGD->isEnabled());
            },
            rpgui::mrCancel));
        QCOMPARE(Ask(false, caption, mode, array), 2);
    }

    void doubleClick() {
        QString caption;
        int mode = -1;
        rp::TKV_GetXY* array = nullptr;
        modal->Queue(Run(
            [&](TFSelectData& d) {
                // The tree has to be on screen, because the clicks are aimed at rectangles that
                // visualItemRect takes from the laid-out view. They are sent to the viewport,
                // where an item view receives its mouse events.
                d.show();
                // A window node: nothing happens.
                QTreeWidgetItem* node = d.NodeOf(static_cast<TKVFormCommon*>(w1));
                // A tree view folds an expanded node on a double click by default; the isExpanded
                // check shows that the window nodes here stay open.
                QTest::mouseDClick(d.TV->viewport(), Qt::LeftButton, {},
                                   d.TV->visualItemRect(node).center());
                QCOMPARE(d.ModalResult(), int(rpgui::mrNone));
                QVERIFY(node->isExpanded());
                // An array node closes the dialog with OK.
                QTreeWidgetItem* arrayNode = d.NodeOf(a2.get());
                // A plain click makes the array's node current before the double click acts on it.
                QTest::mouseClick(d.TV->viewport(), Qt::LeftButton, {},
                                  d.TV->visualItemRect(arrayNode).center());
                QTest::mouseDClick(d.TV->viewport(), Qt::LeftButton, {},
                                   d.TV->visualItemRect(arrayNode).center());
                QCOMPARE(d.ModalResult(), int(rpgui::mrOk));
            },
            rpgui::mrNone));
        QCOMPARE(Ask(false, caption, mode, array), 1);
        QCOMPARE(array, a2.get());
    }

    // "Установить": right border first, then the left, each on its own; nothing compares
    // them. Borders set stay in the array whatever button closes the dialog.
    void fragmentBorders_data() {
        QTest::addColumn<QString>("xmin");
        QTest::addColumn<QString>("xmax");
        QTest::addColumn<double>("gotMin");
        QTest::addColumn<double>("gotMax");
        QTest::addColumn<QStringList>("messages");
        const QString right = QStringLiteral("Проблема с правой границей !");
        const QString left = QStringLiteral("Проблема с левой границей !");
        // Xmin 30 and Xmax 20 are stored as typed, neither swapped nor refused.
        QTest::newRow("reversed borders accepted") << "30"
                                                   << "20" << 30.0 << 20.0 << QStringList();
        // Either decimal sign is understood, even with a different one in each field.
        QTest::newRow("comma and point") << "12,5"
                                         << "40.25" << 12.5 << 40.25 << QStringList();
        // The field that cannot be read leaves its border at the starting value: Xmax stays 2,
        // while Xmin still becomes 15.
        QTest::newRow("bad right") << "15"
                                   << "abc" << 15.0 << 2.0 << QStringList({right});
        QTest::newRow("bad left") << "x"
                                  << "45" << 1.0 << 45.0 << QStringList({left});
        // An empty text and a text with two commas are both refused. The message for the right
        // border comes first because that field is read first.
        QTest::newRow("both bad") << ""
                                  << "1,2,3" << 1.0 << 2.0 << QStringList({right, left});
    }
    void fragmentBorders() {
        QFETCH(QString, xmin);
        QFETCH(QString, xmax);
        QFETCH(double, gotMin);
        QFETCH(double, gotMax);
        QFETCH(QStringList, messages);
        // The starting borders 1 and 2 differ from every value that a row expects to be taken
        // over, so an untouched border can be told from one that was set.
        a2->SetXMin(1);
        a2->SetXMax(2);
        modal->Queue(Run(
            [&](TFSelectData& d) {
                Pick(d, a2.get());
                d.Lbfx1->setText(xmin);
                d.Lbfx2->setText(xmax);
                QTest::mouseClick(d.BB, Qt::LeftButton);
            },
            rpgui::mrCancel));
        QString caption;
        int mode = -1;
        rp::TKV_GetXY* array = nullptr;
        QCOMPARE(Ask(false, caption, mode, array), 2);
        QCOMPARE(prompts->Texts(), messages);
        QCOMPARE(a2->GetXMin(), gotMin);
        QCOMPARE(a2->GetXMax(), gotMax);
    }

    // The borders typed are the ones used on OK, without "Установить"; a border that is not a
    // number stops the copy of a fragment with its message, and is ignored by the other modes.
    void typedBordersAreUsedOnOK_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("how");  // "button", "double", "script"
        QTest::addColumn<QString>("xmax");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<double>("gotMax");
        QTest::addColumn<QStringList>("messages");
        const QStringList right = {QStringLiteral("Проблема с правой границей !")};
        QTest::newRow("OK button") << 1 << "button"
                                   << "40" << true << 40.0 << QStringList();
        QTest::newRow("double click") << 1 << "double"
                                      << "40" << true << 40.0 << QStringList();
        // No button is pressed in this row: the script ends the dialog with mrOk directly, and the
        // typed borders must be taken all the same.
        QTest::newRow("closed with OK") << 1 << "script"
                                        << "40" << true << 40.0 << QStringList();
        // The text ends in the letter O, not a zero, so it is no number. In fragment mode the
        // dialog then refuses to close and Xmax keeps its 50.
        QTest::newRow("bad fragment stays") << 1 << "button"
                                            << "4O" << false << 50.0 << right;
        QTest::newRow("bad, whole array") << 0 << "button"
                                          << "4O" << true << 50.0 << QStringList();
    }
    void typedBordersAreUsedOnOK() {
        QFETCH(int, mode);
        QFETCH(QString, how);
        QFETCH(QString, xmax);
        QFETCH(bool, closes);
        QFETCH(double, gotMax);
        QFETCH(QStringList, messages);
        a2->SetXMin(10);
        a2->SetXMax(50);
        // Queued without Run, because the result to return is known only after the click: it
        // depends on whether the dialog accepted the borders.
        modal->Queue([&](TKVFormCommon& f) {
            TFSelectData& d = Dialog(f);
            Pick(d, a2.get());
            d.SetRGDItemIndex(mode);
            // The handler is called by hand after the index is set from code, so that the dialog
            // reacts as it would to a user's choice.
            d.RGDClick();
            d.Lbfx1->setText("20");
            d.Lbfx2->setText(xmax);
            if (how == "script") return int(rpgui::mrOk);
            if (how == "double")
                d.TVDblClick();
            else
                QTest::mouseClick(d.OKButton, Qt::LeftButton);
            // After a refusal the result is still mrNone. It is turned into mrCancel so that the
            // dialog ends and Ask gives the 2 expected for a row that does not close.
            const int r = d.ModalResult();
            return r == rpgui::mrNone ? int(rpgui::mrCancel) : r;  // still open: give up
        });
        QString caption;
        int got = -1;
        rp::TKV_GetXY* array = nullptr;
        QCOMPARE(Ask(false, caption, got, array), closes ? 1 : 2);
        QCOMPARE(prompts->Texts(), messages);
        // Xmin becomes 20 in each row, even where the right border is bad or the dialog stays
        // open, since the two borders are stored independently.
        QCOMPARE(a2->GetXMin(), 20.0);
        QCOMPARE(a2->GetXMax(), gotMax);
        if (closes && mode == 1) {
            rp::TKV_GetXYBuffer target;
            // Both borders count as inside: 20 to 40 takes three of the five points.
            target.AddFragment(*array);
            QCOMPARE(target.Count(), 3);  // X = 20, 30, 40
        }
    }

    // While the dialog is open, the fragment is shaded on the chart of the array under the
    // cursor; it goes when the cursor moves on and when the dialog closes.
    void fragmentIsShadedWhileTheDialogIsOpen() {
        rpgui::TKVChart shown;
        rp::TKV_GetXYforSeries onChart;
        onChart.SetCaption("На графике");
        onChart.SetSeries(shown.CreateSeries("s", 0xFF0000));
        onChart.SetLink_Chart(&shown);
        for (int i = 1; i <= 5; ++i) onChart.AddXY(10.0 * i, i);
        auto* w = new TWindow(QStringLiteral("chart.da3"), {&onChart});
        main->AddChild(w);
        // Each flag starts at the opposite of what is expected, so a script that did not run could
        // not pass the checks after Ask.
        bool whileOpen = false, afterMove = true, wholeMode = true;
        modal->Queue(Run(
            [&](TFSelectData& d) {
                Pick(d, &onChart);
                d.SetRGDItemIndex(1);
                d.RGDClick();
                d.Lbfx1->setText("20");
                d.Lbfx2->setText("35");
                // The border button has not been pressed at this point; fragment mode and the
                // typed borders are enough for the shading.
                whileOpen = shown.HasShadedRange();
                d.SetRGDItemIndex(0);
                d.RGDClick();
                wholeMode = shown.HasShadedRange();
                // Fragment mode is chosen again before the cursor moves. Otherwise the shading
                // would already be gone because of the whole mode, and the check would say nothing
                // about the move.
                d.SetRGDItemIndex(1);
                d.RGDClick();
                Pick(d, a2.get());
                afterMove = shown.HasShadedRange();
                // Returning to the array with the chart, still in fragment mode, leaves the dialog
                // to close on a node whose fragment can be shaded. The last check after Ask then
                // covers the removal at closing.
                Pick(d, &onChart);
            },
            rpgui::mrOk));
        QString caption;
        int mode = -1;
        rp::TKV_GetXY* array = nullptr;
        QCOMPARE(Ask(false, caption, mode, array), 1);
        QVERIFY(whileOpen);
        QVERIFY(!wholeMode);
        QVERIFY(!afterMove);
        QVERIFY(!shown.HasShadedRange());
        // onChart is a local array registered with this window, so the window has to go before the
        // function returns.
        delete w;
    }

    // Xmin 30 and Xmax 20 are kept, and the fragment copy then takes no point.
    void reversedFragmentCopiesNothing() {
        modal->Queue(Run(
            [&](TFSelectData& d) {
                Pick(d, a2.get());
                d.Lbfx1->setText("30");
                d.Lbfx2->setText("20");
                d.BBClick();
                ClickMode(d, 1);
            },
            rpgui::mrOk));
        QString caption;
        int mode = -1;
        rp::TKV_GetXY* array = nullptr;
        QCOMPARE(Ask(false, caption, mode, array), 1);
        QCOMPARE(mode, int(rp::cmFragment));
        rp::TKV_GetXYBuffer target;
        target.AddFragment(*array);
        // A point would need X of at least 30 and at most 20 at once, so none of the five passes.
        QCOMPARE(target.Count(), 0);
        // A sound fragment takes the points inside it.
        array->SetXMin(20);
        array->SetXMax(40);
        target.AddFragment(*array);
        // X = 20, 30 and 40 lie within the new borders. The target was still empty after the first
        // copy, so the count is that of this copy alone.
        QCOMPARE(target.Count(), 3);
    }

    // The exception from the caption does not leave AskArray: it becomes one message and the
    // answer 0, distinct from the 2 of Cancel, and the outputs keep their values.
    void failureWhileBuildingTheTree() {
        TBrokenArray broken;
        auto* w3 = new TWindow(QStringLiteral("broken"), {&broken});
        main->AddChild(w3);
        QString caption = QStringLiteral("keep");
        int mode = 5;
        rp::TKV_GetXY* array = nullptr;
        QCOMPARE(Ask(false, caption, mode, array), 0);
        QCOMPARE(prompts->Texts(), QStringList({kFailed}));
        QCOMPARE(caption, QStringLiteral("keep"));
        QCOMPARE(mode, 5);
        QVERIFY(!array);
        // w3 was added last, so its subwindow is the last in the list. It has to be removed before
        // the next call, which would otherwise meet the same unreadable caption.
        delete main->MdiArea()->subWindowList().last();
        QCoreApplication::processEvents();
        // The dialog works again afterwards.
        modal->Queue(Run([&](TFSelectData& d) { Pick(d, a1.get()); }, rpgui::mrOk));
        QCOMPARE(Ask(false, caption, mode, array), 1);
        QCOMPARE(array, a1.get());
    }

    // The instance made at start-up is hidden and reused by every call.
    void oneDialogReused() {
        // The pointer is remembered before the call and compared after it, so an instance created
        // anew by AskArray would be noticed. The result of Ask is ignored, since only the dialog's
        // identity and visibility matter here.
        TFSelectData* first = rpgui::FSelectData;
        QVERIFY(first);
        QVERIFY(!first->isVisible());
        QCOMPARE(rpgui::FindCommonForm<TFSelectData>(), first);
        modal->QueueResult(rpgui::mrCancel);
        QString caption;
        int mode = 0;
        rp::TKV_GetXY* array = nullptr;
        Ask(false, caption, mode, array);
        QCOMPARE(rpgui::FSelectData, first);
        QVERIFY(!first->isVisible());
    }
};

QTEST_MAIN(TestSelect)
#include "test_select.moc"
