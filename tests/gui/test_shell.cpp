// The application shell: main window commands, text window, menu merging, About box,
// hints, start-up and the common form base.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QtTest>
#include <memory>

#include "MainWindowTest.h"
#include "ScriptedModal.h"
#include "ScriptedPrompts.h"
#include "core/common/Error.h"
#include "core/common/TextCodec.h"
#include "gui/fitting/UCalcMaxDiv.h"
#include "gui/fitting/UModelProfile.h"
#include "gui/fitting/Unit1.h"
#include "gui/shell/About.h"
#include "gui/shell/AppHint.h"
#include "gui/shell/Application.h"
#include "gui/shell/Child.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/HelpWindow.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/UDM.h"
#include "gui/shell/USelectData.h"
#include "gui/widgets/KVChart.h"

using rpgui::Answer;
using rpgui::TChildForm;
using rpgui::TKVFormCommon;
using rpgui::TMainForm;

namespace {

// A document window with two arrays and a merged menu, standing in for the data windows.
class TFakeDataWindow : public TKVFormCommon {
    Q_OBJECT
  public:
    // The tests lean on the details set here: a second array that is not offered for choice, and
    // two menus in one merge group. Parts made with this as parent live as long as the window; the
    // arrays are registered by address, so they have to be members of it.
    explicit TFakeDataWindow(QWidget* parent = nullptr) : TKVFormCommon(parent) {
        XY.SetCaption("Массив данных");
        Hidden.SetCaption("Служебный");
        // This keeps the array out of OfferedArrays(), while Arrays() still counts it:
        // askArrayWithoutWindowsOrSelector expects one offered array out of two registered.
        Hidden.Exp_List_Enable = false;
        RegisterArray(&XY);
        RegisterArray(&Hidden);
        Data = new QMenu(QStringLiteral("Данные"), this);
        Data->addAction(QStringLiteral("Загрузить"));
        Picture = new QMenu(QStringLiteral("Картинка"), this);
        // Both menus share group 10 and Picture goes in first. The merge tests expect "Картинка"
        // before "Данные", so within a group the order of these calls decides, not the order in
        // which the menus were created.
        AddMergeMenu(Picture, 10);
        AddMergeMenu(Data, 10);
    }
    // Only notes the name, so that loadFileDispatchesOnTheExtension can compare it with the path
    // given to LoadFile. The file itself is not opened, so it need not exist.
    void LoadDocument(const QString& fileName) override { Loaded = fileName; }
    rp::TKV_GetXYBuffer XY, Hidden;
    QMenu* Data;
    QMenu* Picture;
    QString Loaded;
};

// Grows over the whole run and is not reset between tests, so a test has to compare it with the
// value it read beforehand, not with a fixed number.
int gFactoryCalls = 0;
// An extension of its own (the real data windows have .DA3, .DA1 and .DA2), added in
// initTestCase.
TKVFormCommon* MakeFakeDataWindow() {
    ++gFactoryCalls;
    return new TFakeDataWindow;
}

// Dialog-type forms for the find/ensure routines.
class TProbeForm : public TKVFormCommon {
    Q_OBJECT
  public:
    using TKVFormCommon::TKVFormCommon;
};
// Q_OBJECT gives this class a class name of its own in Qt's meta data; without the macro its
// objects would report themselves as TProbeForm, and the exact-class check would mean little.
class TProbeFormDerived : public TProbeForm {
    Q_OBJECT
  public:
    using TProbeForm::TProbeForm;
};

// Counts only visible entries, so a main menu that is hidden while a child's menus are merged
// counts as gone, just like one taken off the bar.
QStringList MenuTitles(QMenuBar* bar) {
    QStringList out;
    for (QAction* a : bar->actions())
        if (a->isVisible()) out << a->text();
    return out;
}

// Items of a menu: action texts, "-" for separators, "[title]" for submenus.
QStringList MenuItems(QMenu* m) {
    QStringList out;
    for (QAction* a : m->actions()) {
        // Separators are tested first: they are actions too, without a menu, and would otherwise
        // land in the last branch as an ordinary text.
        if (a->isSeparator())
            out << QStringLiteral("-");
        else if (a->menu())
            out << QLatin1Char('[') + a->text() + QLatin1Char(']');
        else
            out << a->text();
    }
    return out;
}

// The title has to match in full, with its ampersand: "&Файл", not "Файл". With no match the
// result is null, so MenuItems may only be given titles that are on the bar.
QMenu* TopMenu(TMainForm& m, const QString& title) {
    for (QAction* a : m.menuBar()->actions())
        if (a->text() == title) return a->menu();
    return nullptr;
}

// The marker tells a file that cannot be opened from an empty one. The "overwrite" row of
// newOnAnExistingFile_data depends on it to see that the old file has gone.
QByteArray ReadFile(const QString& name) {
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return f.readAll();
}

// Replaces what the file held before. The destructor of f closes it, so the bytes are written out
// before the caller loads the file. A failing QVERIFY marks the test as failed but leaves only
// this helper, not the calling test.
void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

// QtTest runs the private slots in the order of their declaration, with cleanup() after each one,
// on the same main window throughout. Whatever a test changes in the window itself, such as a
// handler, a selector or the locale, therefore reaches the later tests unless it is put back.
class TestShell : public MainWindowTest {
    Q_OBJECT
  public:
    TestShell() : MainWindowTest(1000, 700) {}

  private:
    // Qt does not promise to carry out deleteLater() in a plain processEvents(), so the pending
    // deletions are sent explicitly first; processEvents() then handles what they set off. Call it
    // after closing a window and before looking at ChildForms() or the menus.
    void Flush() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Null when no window is active or when the active one is not a text window, so a test that is
    // not sure of its window checks the result first.
    TChildForm* ActiveText() const { return qobject_cast<TChildForm*>(main->ActiveChild()); }
    // Appends without key events. After a text that ends in a line end, the new text starts a line
    // of its own: "Интенсивность\n" plus "№ 5" gives two lines.
    void Type(TChildForm* t, const QString& s) {
        t->Memo()->moveCursor(QTextCursor::End);
        t->Memo()->insertPlainText(s);
    }

  private slots:
    // This slot hides the one of the base class, so that one is called explicitly, and first,
    // because the next statement already uses main.
    void initTestCase() {
        MainWindowTest::initTestCase();
        // Given in upper case, yet loadFileDispatchesOnTheExtension expects both "p.fkd" and
        // "P.FKD" to reach the factory: the lookup ignores case.
        main->SetDocumentFactory(QStringLiteral(".FKD"), &MakeFakeDataWindow);
    }
    void cleanup() {
        // Free everything without questions.
        MainWindowTest::cleanup();
        // The closed windows have to be really gone before UpdateActions() works out which
        // commands are enabled; otherwise the next test could start with commands still enabled
        // for a window that is on its way out.
        Flush();
        main->UpdateActions();
    }

    // ---- start-up ---------------------------------------------------------------------
    void startUpCreatesFormsInOrderAfterTheMainWindow() {
        QVERIFY(rpgui::TDM::Exists());
        QVERIFY(rpgui::FSelectData && rpgui::FDemoOpti39);
        QVERIFY(bool(rpgui::GetArraySelector()));
        QCOMPARE(main->windowTitle(), QStringLiteral("Обработка профилей"));
        // Start-up forms run by slot, in the order of registration within a slot.
        rpgui::TCommandRegistry r;
        // A local registry records the order without creating the program's own forms again.
        // Registered as other, demo, select, demo2, they have to run as select, demo, demo2,
        // other: the slot decides first, and demo stays ahead of demo2 because it was registered
        // earlier.
        QStringList order;
        r.StartupForm(rpgui::StartOther, [&] { order << "other"; });
        r.StartupForm(rpgui::StartDemoOpti39, [&] { order << "demo"; });
        r.StartupForm(rpgui::StartSelectData, [&] { order << "select"; });
        r.StartupForm(rpgui::StartDemoOpti39, [&] { order << "demo2"; });
        for (const auto& create : r.StartupForms()) create();
        QCOMPARE(order, QStringList({"select", "demo", "demo2", "other"}));
    }

    // Every command of the table is carried out by the shell or by a subsystem's Register
    // function, and no Register function names a command the table lacks.
    void everyCommandHasAHandler() {
        // The names are collected instead of checked one by one, so that a single failure lists
        // all the commands without a handler.
        QStringList missing;
        for (const QString& name : main->ActionNames())
            // The window commands act on the workspace itself; "Экспорт в TXT" does nothing.
            if (!main->HasHandler(name) && main->ActionCategory(name) != QLatin1String("Window") &&
                name != QLatin1String("ATxt"))
                missing << name;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
        // The opposite direction: a name registered by a subsystem but absent from the command
        // table has no action, and Action() gives null for it.
        for (const rpgui::RegisteredCommand& c : rpgui::ProgramCommands().Commands())
            QVERIFY2(main->Action(c.action), qPrintable(c.action));
    }

    // ---- command table, menus, tool bar -----------------------------------------------
    void menuOutline() {
        // The texts are compared as stored, with the ampersand that marks the access key.
        // "Демонстрашки" has none.
        QCOMPARE(MenuTitles(main->menuBar()), QStringList({"&Файл", "&Окна", "&Расчет", "&Утилиты",
                                                           "&Информация", "Демонстрашки"}));
        QCOMPARE(
            MenuItems(TopMenu(*main, "&Файл")),
            QStringList({"&New", "&Open...", "&Save", "Save &As...", "&Close", "-",
                         "[Последние файлы]", "-", "[Экспорт]", "-", "[Импорт]", "-", "Выход"}));
        QMenu* file = TopMenu(*main, "&Файл");
        QMenu* exportMenu = nullptr;
        for (QAction* a : file->actions())
            if (a->menu() && a->text() == "Экспорт") exportMenu = a->menu();
        QVERIFY(exportMenu);
        QCOMPARE(MenuItems(exportMenu),
                 QStringList({"Экспорт в TXT", "-", "Экспорт в Excel", "-", "Экспорт в Word", "-",
                              "Сохранить данные как..."}));
        QCOMPARE(
            MenuItems(TopMenu(*main, "&Расчет")),
            QStringList({"Стандартная обработка", "-", "Параметры одиночного максимума", "-",
                         "Разделение", "Разделение сложного профиля (Kvorn)", "-",
                         "Функция радиального распределения", "-", "MИФ 22", "-",
                         "Разложение в ряд Фурье", "-", "Серия профилей", "Параметры решётки"}));
        // Spaces count in this comparison: "[Моделирование ]" is expected with the space before
        // the bracket.
        QCOMPARE(MenuItems(TopMenu(*main, "&Утилиты")),
                 QStringList({"[Оцифровка изображений]", "[Моделирование ]", "[Расчет d и teta]",
                              "Параметры программы", "-", "[Язык / Language]"}));
        QCOMPARE(MenuItems(TopMenu(*main, "&Информация")),
                 QStringList({"О программе", "Помощь", "[База данных]"}));
        // The menu item of AEDParam has its own caption; the action keeps its own.
        QCOMPARE(main->Action("AEDParam")->text(), QStringLiteral("Пераметры программы"));
        QVERIFY(main->Action("ActionArrange"));
        QCOMPARE(main->Action("ActionOpen")->shortcut(), QKeySequence("Ctrl+O"));
        QCOMPARE(main->Action("ActionSave")->shortcut(), QKeySequence("Ctrl+S"));
        // shortcut() would give only the first key sequence, so both are compared through
        // shortcuts(), in their order.
        QCOMPARE(main->Action("ActionClose")->shortcuts(),
                 QList<QKeySequence>({QKeySequence("Ctrl+F4"), QKeySequence("Ctrl+W")}));
        // The first letter of "MИФ 22" is the Latin M.
        QCOMPARE(main->Action("AMif22")->text().at(0), QChar('M'));
    }

    void toolBarOrder() {
        auto* tb = main->findChild<QToolBar*>("ToolBar1");
        QVERIFY(tb);
        QStringList names;
        // The object names are compared because they are the command names of the table; the
        // captions can change without breaking this test. Each separator becomes a bar, so the
        // grouping is checked along with the order.
        for (QAction* a : tb->actions()) names << (a->isSeparator() ? "|" : a->objectName());
        QCOMPARE(
            names.join(' '),
            QStringLiteral("ActionNew ActionOpen AImport ActionSave ASaveMaxData ActionClose | "
                           "AWord AExcel ATxt | ACalcStnd ACalcMaxOne ADiv ADivKvorn ARadialRasp "
                           "AMif22 | AScanFoto AScanLenta AModelProfile | AAbout AHelp1 | Abd1 | "
                           "AExit"));
        for (QAction* a : tb->actions())
            if (!a->isSeparator()) QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
    }

    void hintsSplitAtTheFirstBar() {
        QCOMPARE(rpgui::LongHint("Курсор|N=1|X=2"), QStringLiteral("N=1|X=2"));
        QCOMPARE(rpgui::ShortHint("Курсор|N=1"), QStringLiteral("Курсор"));
        QCOMPARE(rpgui::LongHint("без черты"), QStringLiteral("без черты"));
        // A status tip of any control shows in panel 3; the other panels stay empty.
        QStatusTipEvent tip(QStringLiteral("Открыть"));
        // The event goes to the workspace, not to the main window, which shows that the shell
        // picks up a status tip sent to a control inside it.
        QCoreApplication::sendEvent(main->MdiArea(), &tip);
        QCOMPARE(main->StatusPanelText(3), QStringLiteral("Открыть"));
        auto* w = new TFakeDataWindow;
        main->AddChild(w);
        // Only the part after the bar reaches the panel: "Данные" is the short hint and is dropped
        // from the text shown there.
        w->PublishHint(QStringLiteral("Данные|N=5  X=31,25  Y=1200"));
        QCOMPARE(main->StatusPanelText(3), QStringLiteral("N=5  X=31,25  Y=1200"));
        for (int i = 0; i < 3; ++i) QVERIFY(main->StatusPanelText(i).isEmpty());
    }

    // A hint leaves the status bar with what gave it: a command run from the control, the
    // pointer leaving a chart, the window of a read-out hiding (a closed dialog), a control
    // that is gone.
    void hintsLeaveWithTheirSource() {
        // ATxt suits this test because it has no handler: a click on its button runs a command
        // that does nothing else, so only the clearing of the hint can empty the panel.
        QWidget* button = main->findChild<QToolBar*>()->widgetForAction(main->Action("ATxt"));
        QVERIFY(button);
        QVERIFY(!main->Action("ATxt")->statusTip().isEmpty());
        QStatusTipEvent hover(main->Action("ATxt")->statusTip());
        // The pointer really has to stand on the button before the event is sent, since the shell
        // ignores the hint of a button that the pointer is not on, as the check further down
        // shows.
        QCursor::setPos(button->mapToGlobal(button->rect().center()));
        QCoreApplication::sendEvent(button, &hover);
        QCOMPARE(main->StatusPanelText(3), main->Action("ATxt")->statusTip());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(main->StatusPanelText(3).isEmpty());
        // The hint of a button the pointer is not on (handed to it again after a dialog).
        QCursor::setPos(main->MdiArea()->mapToGlobal(main->MdiArea()->rect().center()));
        // The same event as before, but with the pointer over the middle of the workspace: the
        // text must not appear at all.
        QCoreApplication::sendEvent(button, &hover);
        QVERIFY(main->StatusPanelText(3).isEmpty());

        auto* child = new TKVFormCommon;
        auto* chart = new rpgui::TKVChart;
        child->SetCentralWidget(chart);
        main->AddChild(child);
        // The hint starts with the bar, so its short part is empty and the rest is shown as it
        // stands, with its two leading spaces.
        chart->SetHint(QStringLiteral("|  N=12  X=31,2500"));
        QCOMPARE(main->StatusPanelText(3), QStringLiteral("  N=12  X=31,2500"));
        QEvent leave(QEvent::Leave);
        // The event is sent to Canvas(), the widget inside the chart that the pointer leaves.
        // Sending it by hand keeps the result independent of where the real pointer is.
        QCoreApplication::sendEvent(chart->Canvas(), &leave);
        QVERIFY(main->StatusPanelText(3).isEmpty());

        TKVFormCommon dialog;  // a dialog with a chart of its own, as the step dialogs
        auto* dialogChart = new rpgui::TKVChart;
        dialog.SetCentralWidget(dialogChart);
        // This form is not added to the main window, yet its chart writes to the same panel. It is
        // shown before the hint is set, because hiding it is what must take the hint away.
        dialog.show();
        dialogChart->SetHint(QStringLiteral("|  N=49  X=30,0000  Результат=0,000"));
        QCOMPARE(main->StatusPanelText(3), QStringLiteral("  N=49  X=30,0000  Результат=0,000"));
        dialog.hide();
        QVERIFY(main->StatusPanelText(3).isEmpty());

        auto* gone = new QWidget(main->MdiArea());
        QStatusTipEvent tip(QStringLiteral("Открыть"));
        QCoreApplication::sendEvent(gone, &tip);
        QCOMPARE(main->StatusPanelText(3), QStringLiteral("Открыть"));
        // Deleting the control sends no Leave event and runs no command, so the shell has to
        // notice the end of the object itself.
        delete gone;
        QVERIFY(main->StatusPanelText(3).isEmpty());
    }

    void commandsWithoutHandlerDoNothingUntilConnected() {
        // Without a handler, Execute() returns quietly: no message and no exception. AEDParam
        // below is different, for it has a handler, which answers with a message on each call;
        // hence the same text twice.
        QVERIFY(!main->HasHandler("ATxt"));
        main->Execute("ATxt");
        QVERIFY(prompts->Calls().isEmpty());
        main->Execute("AEDParam");
        main->Execute("AEDParam");
        QCOMPARE(prompts->Texts(), QStringList(2, "Вы не имеете доступа к данной подсистеме !!!"));
        int runs = 0;
        // From here on the command runs the given function instead of its own. The counter shows
        // that one trigger of the action makes exactly one call.
        main->SetCommandHandler("AFur", [&](TMainForm&) { ++runs; });
        main->Action("AFur")->trigger();
        QCOMPARE(runs, 1);
        // A failing handler reports its text and the program goes on.
        main->SetCommandHandler("AFur", [](TMainForm&) { throw rp::Error("Сбой расчёта"); });
        // The exception has to be caught between the handler and the action: Qt does not support
        // exceptions that pass through its signals and slots. What is left of it is the error
        // message with the text of the exception.
        main->Action("AFur")->trigger();
        QCOMPARE(prompts->Calls().last().msgKind, rpgui::MsgKind::Error);
        QCOMPARE(prompts->Calls().last().text, QStringLiteral("Сбой расчёта"));
        // The window outlives this test, so the handler that throws is taken out again.
        main->SetCommandHandler("AFur", {});
    }

    // ---- window commands and menu merging ---------------------------------------------
    void windowCommandsNeedAChild() {
        const QStringList window = {"ActionClose",        "ActionArrange",
                                    "ActionCascade",      "ActionTileHorizontal",
                                    "ActionTileVertical", "ActionMinimizeAll"};
        // Checked in three states: before any window, with one open, and after it is closed. The
        // last shows that the commands are disabled again and not just enabled once.
        for (const QString& n : window) QVERIFY2(!main->Action(n)->isEnabled(), qPrintable(n));
        main->LoadFile(Path("a.txt"));
        for (const QString& n : window) QVERIFY2(main->Action(n)->isEnabled(), qPrintable(n));
        main->Action("ActionClose")->trigger();
        // The closed window leaves ChildForms() for certain only once its deletion has been
        // carried out, hence the flush before the check.
        Flush();
        QVERIFY(main->ChildForms().isEmpty());
        for (const QString& n : window) QVERIFY2(!main->Action(n)->isEnabled(), qPrintable(n));
    }

    void childMenusMergeAfterTheMainMenusWhileActive() {
        // The main menus are read before the child is added, so the expected lists below stay
        // right when a main menu is added or renamed.
        const QStringList own = MenuTitles(main->menuBar());
        auto* data = new TFakeDataWindow;
        main->AddChild(data);
        QCOMPARE(main->ActiveChild(), data);
        QCOMPARE(MenuTitles(main->menuBar()), own + QStringList({"Картинка", "Данные"}));
        // Another child without menus: the data window's menus go.
        main->LoadFile(Path("b.txt"));
        QCOMPARE(MenuTitles(main->menuBar()), own);
        main->ActivateChild(data);
        QCOMPARE(MenuTitles(main->menuBar()), own + QStringList({"Картинка", "Данные"}));
        // Closing the active window removes its menus.
        main->Action("ActionClose")->trigger();
        Flush();
        // Only the address is compared here. The window may already be deleted, so data must not
        // be dereferenced after the flush.
        QVERIFY(!main->ChildForms().contains(data));
        QCOMPARE(MenuTitles(main->menuBar()), own);
    }

    void childMenuOfAMainGroupReplacesThatGroup() {
        auto* w = new TFakeDataWindow;
        auto* replace = new QMenu(QStringLiteral("Замена"), w);
        auto* first = new QMenu(QStringLiteral("Первое"), w);
        // The groups are added out of order on purpose: 10 and 10 in the constructor, then 1, then
        // 0. The bar has to show them sorted by number, as "Первое", "Замена" and then the two of
        // group 10. Groups 0 and 1 push out all the main menus, while group 10, as the test before
        // this one shows, takes none away.
        w->AddMergeMenu(replace, 1);
        w->AddMergeMenu(first, 0);
        main->AddChild(w);
        QCOMPARE(MenuTitles(main->menuBar()),
                 QStringList({"Первое", "Замена", "Картинка", "Данные"}));
        main->Action("ActionClose")->trigger();
        Flush();
        // Six is the number of main menus listed in menuOutline: all of them come back once the
        // window is gone.
        QCOMPARE(MenuTitles(main->menuBar()).size(), 6);
    }

    void activationOpensAndClosesTheMainDataSet() {
        QStringList log;
        // CreateCommon is what ties the dataset to activation. Adding a logs "open a"; adding b
        // takes the activation from a and logs "close a"; activating a again logs "open a". For b,
        // made by the plain constructor, neither function is called although it is activated and
        // left in the same way.
        auto* a = rpgui::CreateCommon<TFakeDataWindow>();
        a->MainDataSet = {[&] { log << "open a"; }, [&] { log << "close a"; }};
        auto* b = new TFakeDataWindow;  // ordinary constructor: the dataset does not follow
        b->MainDataSet = {[&] { log << "open b"; }, [&] { log << "close b"; }};
        main->AddChild(a);
        main->AddChild(b);
        main->ActivateChild(a);
        QCOMPARE(log, QStringList({"open a", "close a", "open a"}));
    }

    // ---- LoadFile, Open, New ------------------------------------------------------------
    void loadFileDispatchesOnTheExtension() {
        struct Case {
            const char* name;
            bool dataWindow;
        };
        // The files are not created beforehand, as only the name decides here. Besides ".txt", a
        // name without an extension and one with an unknown extension have to end in a text window
        // too.
        const Case cases[] = {
            {"p.fkd", true}, {"P.FKD", true}, {"t.txt", false}, {"noext", false}, {"x.zz", false}};
        for (const Case& c : cases) {
            const int before = gFactoryCalls;
            TKVFormCommon* f = main->LoadFile(Path(c.name));
            QVERIFY(f);
            QCOMPARE(f->windowTitle(), Path(c.name));
            QCOMPARE(gFactoryCalls - before, c.dataWindow ? 1 : 0);
            // The cast is sound because the check just above, which leaves the test on failure,
            // has shown that the factory made this window.
            if (c.dataWindow)
                QCOMPARE(static_cast<TFakeDataWindow*>(f)->Loaded, Path(c.name));
            else
                QVERIFY(qobject_cast<TChildForm*>(f));
            QCOMPARE(main->ActiveChild(), f);
        }
    }

    void openLoadsTheChosenFile() {
        WriteFile(Path("prot.txt"), "строка 1\r\nстрока 2\r\n");
        // Dialogs are answered from a queue, so the answer has to be queued before the action is
        // triggered.
        prompts->QueueFile(Path("prot.txt"));
        main->Action("ActionOpen")->trigger();
        const auto dlg = prompts->CallsOf(ScriptedPrompts::CallKind::OpenFile);
        QCOMPARE(dlg.size(), 1);
        QVERIFY(dlg[0].file.mustExist);
        QCOMPARE(dlg[0].file.filter, TMainForm::OpenDialogFilter());
        TChildForm* t = ActiveText();
        QVERIFY(t);
        // The editor holds plain "\n" line ends whatever the file uses. The "\r\n" must come back
        // on saving, and the conversion alone must not mark the text as changed.
        QCOMPARE(t->Memo()->toPlainText(), QStringLiteral("строка 1\nстрока 2\n"));
        QVERIFY(!t->Modified());
        // Cancel opens nothing.
        prompts->QueueFileCancel();
        main->Action("ActionOpen")->trigger();
        // The one window left is the one from the first half of the test; nothing was added after
        // the cancel.
        QCOMPARE(main->ChildForms().size(), 1);
    }

    void newWithAFreshNameStartsAnEmptyTextThatSaveCreates() {
        const QString name = Path("new.txt");
        prompts->QueueFile(name);
        main->Action("ActionNew")->trigger();
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::OpenFile)[0].file.title,
                 QStringLiteral("Новый файл"));
        // Unlike ActionOpen, the dialog has to accept a name that does not exist. As the file is
        // not there, neither of the questions of newOnAnExistingFile is asked.
        QVERIFY(!prompts->CallsOf(ScriptedPrompts::CallKind::OpenFile)[0].file.mustExist);
        TChildForm* t = ActiveText();
        QVERIFY(t);
        QCOMPARE(t->windowTitle(), name);
        QVERIFY(t->Memo()->toPlainText().isEmpty());
        QVERIFY(!main->Action("ActionSave")->isEnabled());
        Type(t, "Новый текст");
        QVERIFY(main->Action("ActionSave")->isEnabled());
        main->Action("ActionSave")->trigger();
        // A new text is written with "\r\n" line ends, and a last line without a line end gets
        // one. A text read from a file keeps the line ends of that file instead, see
        // saveAsRenamesAndWrites.
        QCOMPARE(ReadFile(name), QByteArray("Новый текст\r\n"));
        QVERIFY(!t->Modified());
        QVERIFY(!main->Action("ActionSave")->isEnabled());
    }

    void newOnAnExistingFile_data() {
        QTest::addColumn<QList<int>>("answers");  // Answer values, in order
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("text");     // text of the window
        QTest::addColumn<QByteArray>("file");  // file afterwards
        QTest::addColumn<QStringList>("questions");
        const QStringList both = {"File exists.  Overwrite?", "File exists.  Open?"};
        // Yes to the first question ends the questions and removes the old file at once, before
        // anything is saved: the window is empty and the file is missing.
        QTest::newRow("overwrite") << QList<int>{int(Answer::Yes)} << true << QString()
                                   << QByteArray("<missing>") << QStringList{both[0]};
        // No to overwriting leads to the second question. Yes there opens the file as it is, with
        // its text in the window and its bytes unchanged on disk.
        QTest::newRow("open unchanged") << QList<int>{int(Answer::No), int(Answer::Yes)} << true
                                        << QString("старое\n") << QByteArray("старое\r\n") << both;
        // Two refusals open no window and leave the file alone; both questions are still asked.
        QTest::newRow("neither") << QList<int>{int(Answer::No), int(Answer::No)} << false
                                 << QString() << QByteArray("старое\r\n") << both;
    }
    void newOnAnExistingFile() {
        QFETCH(QList<int>, answers);
        QFETCH(bool, opened);
        QFETCH(QString, text);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, questions);
        const QString name = Path("old.txt");
        WriteFile(name, "старое\r\n");
        prompts->QueueFile(name);
        // All the answers are queued before the command runs, since the questions come one after
        // another within the single trigger() call.
        for (int a : answers) prompts->QueueAnswer(Answer(a));
        main->Action("ActionNew")->trigger();
        QCOMPARE(prompts->Texts(), questions);
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::Question)[0].msgKind,
                 rpgui::MsgKind::Warning);
        QCOMPARE(main->ChildForms().size(), opened ? 1 : 0);
        if (opened) {
            QCOMPARE(ActiveText()->windowTitle(), name);
            QCOMPARE(ActiveText()->Memo()->toPlainText(), text);
        }
        QCOMPARE(ReadFile(name), file);
    }

    void saveAsRenamesAndWrites() {
        WriteFile(Path("a.txt"), "один\ntwo\n");
        main->LoadFile(Path("a.txt"));
        TChildForm* t = ActiveText();
        QVERIFY(main->Action("ActionSaveAs")->isEnabled());
        // Cancel changes nothing.
        prompts->QueueFileCancel();
        main->Action("ActionSaveAs")->trigger();
        QCOMPARE(t->windowTitle(), Path("a.txt"));
        const auto dlg = prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile);
        // The dialog is offered the present name of the window as its starting name.
        QCOMPARE(dlg[0].file.fileName, Path("a.txt"));
        QCOMPARE(dlg[0].file.filter, QStringLiteral("Text file (*.txt)|*.txt|Any file (*.*)|*.*"));
        // OK: new caption, the text written there with the line ends of the file.
        prompts->QueueFile(Path("b.txt"));
        main->Action("ActionSaveAs")->trigger();
        QCOMPARE(t->windowTitle(), Path("b.txt"));
        // The text was read with "\n" line ends and has to be written with them under the new name
        // too, not with the "\r\n" of a new text.
        QCOMPARE(ReadFile(Path("b.txt")), QByteArray("один\ntwo\n"));
        QCOMPARE(ReadFile(Path("a.txt")), QByteArray("один\ntwo\n"));
    }

    void saveCommandsNeedATextWindow() {
        main->AddChild(new TFakeDataWindow);
        // Save As needs only an active text window; Save needs one whose text has been changed as
        // well. That is why opening c.txt enables just the first of them, and typing enables the
        // second.
        QVERIFY(!main->Action("ActionSaveAs")->isEnabled());
        QVERIFY(!main->Action("ActionSave")->isEnabled());
        main->LoadFile(Path("c.txt"));
        QVERIFY(main->Action("ActionSaveAs")->isEnabled());
        QVERIFY(!main->Action("ActionSave")->isEnabled());
        Type(ActiveText(), "x");
        QVERIFY(main->Action("ActionSave")->isEnabled());
    }

    void failedSaveKeepsTheOldFileAndTheChange() {
        WriteFile(Path("keep.txt"), "прежнее\r\n");
        main->LoadFile(Path("keep.txt"));
        TChildForm* t = ActiveText();
        Type(t, "добавка");
        // Save As into a folder that does not exist: error, old name kept, still modified.
        prompts->QueueFile(Path("нет/папки.txt"));
        main->Action("ActionSaveAs")->trigger();
        QCOMPARE(prompts->Calls().last().msgKind, rpgui::MsgKind::Error);
        QVERIFY(prompts->Calls().last().text.contains("папки.txt"));
        // The caption may change only after a successful write. Were it changed first, the next
        // Save would go to a path that cannot be written.
        QCOMPARE(t->windowTitle(), Path("keep.txt"));
        QVERIFY(t->Modified());
        QVERIFY(main->Action("ActionSave")->isEnabled());
        QCOMPARE(ReadFile(Path("keep.txt")), QByteArray("прежнее\r\n"));
    }

    // A text is written back in the encoding it was read in; a Windows-1251 text that gains a
    // character outside that code page goes over to UTF-8, with a message saying so.
    void textKeepsTheEncodingItWasReadIn() {
        // The literal is UTF-8 in the source, so it is converted to get the bytes of a
        // Windows-1251 file. The text has to be read back correctly from those bytes alone.
        const QByteArray cp = QByteArray::fromStdString(rp::Utf8ToCp1251("Интенсивность\r\n"));
        WriteFile(Path("cp.txt"), cp);
        main->LoadFile(Path("cp.txt"));
        QCOMPARE(ActiveText()->Memo()->toPlainText(), QStringLiteral("Интенсивность\n"));
        Type(ActiveText(), "№ 5");  // "№" has its place in Windows-1251
        main->Action("ActionSave")->trigger();
        QVERIFY(prompts->Calls().isEmpty());
        // The old bytes stay as they were and the new line follows in the same encoding, with the
        // line end that saving adds to the last line.
        QCOMPARE(ReadFile(Path("cp.txt")),
                 cp + QByteArray::fromStdString(rp::Utf8ToCp1251("№ 5\r\n")));

        // θ has no place in Windows-1251. The line end typed here is needed because the one added
        // by the save went to the file only, not to the editor; the file therefore shows "№ 5" and
        // "2θ" on neighbouring lines with no empty line between them.
        Type(ActiveText(), "\n2θ");
        main->Action("ActionSave")->trigger();
        QCOMPARE(ReadFile(Path("cp.txt")), QByteArray("Интенсивность\r\n№ 5\r\n2θ\r\n"));
        QCOMPARE(prompts->Calls().size(), 1);
        QCOMPARE(prompts->Calls()[0].msgKind, rpgui::MsgKind::Information);
        QVERIFY(prompts->Texts()[0].contains(QStringLiteral("UTF-8")));
        QVERIFY(prompts->Texts()[0].contains(Path("cp.txt")));
        // From then on the file is UTF-8: no more messages.
        Type(ActiveText(), ".");
        main->Action("ActionSave")->trigger();
        // Calls() keeps everything since the start of the test, so an unchanged count of 1 means
        // that this save gave no message.
        QCOMPARE(prompts->Calls().size(), 1);

        // A UTF-8 file stays UTF-8.
        WriteFile(Path("u.txt"), QByteArray("Интенсивность\n"));
        main->LoadFile(Path("u.txt"));
        Type(ActiveText(), "!");
        main->Action("ActionSave")->trigger();
        // The added "!" stands on a line of its own, after the line end of the file, and the "\n"
        // line ends are kept here as well.
        QCOMPARE(ReadFile(Path("u.txt")), QByteArray("Интенсивность\n!\n"));
        QCOMPARE(prompts->Calls().size(), 1);
    }

    void unreadableFileLeavesAnEmptyWindowWithItsCaption() {
        // A folder with the name of a text file exists but cannot be read as a file, which gives a
        // read error without any change of access rights.
        QVERIFY(QDir(Path()).mkdir("folder.txt"));
        TKVFormCommon* f = main->LoadFile(Path("folder.txt"));
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), Path("folder.txt"));
        QCOMPARE(prompts->Calls().size(), 1);
        QCOMPARE(prompts->Calls()[0].msgKind, rpgui::MsgKind::Error);
        QVERIFY(prompts->Calls()[0].text.contains("folder.txt"));
        QVERIFY(static_cast<TChildForm*>(f)->Memo()->toPlainText().isEmpty());
    }

    // ---- closing --------------------------------------------------------------------------
    void closeQuestionOnlyForAChangedText() {
        // A text that has not been changed closes without a question, even though its file was not
        // created here.
        main->LoadFile(Path("q.txt"));
        main->Action("ActionClose")->trigger();
        Flush();
        QVERIFY(prompts->Calls().isEmpty());
        QVERIFY(main->ChildForms().isEmpty());

        main->LoadFile(Path("q.txt"));
        Type(ActiveText(), "x");
        // The question is "Close without saving?", so No means that the window stays open with its
        // text.
        prompts->QueueAnswer(Answer::No);
        main->Action("ActionClose")->trigger();
        Flush();
        QCOMPARE(prompts->Texts(), QStringList{"Close without saving?"});
        QCOMPARE(prompts->Calls()[0].msgKind, rpgui::MsgKind::Confirmation);
        QCOMPARE(main->ChildForms().size(), 1);

        prompts->QueueAnswer(Answer::Yes);
        main->Action("ActionClose")->trigger();
        Flush();
        QVERIFY(main->ChildForms().isEmpty());
        // Yes drops the text; the file that the window was named after must not appear on disk.
        QVERIFY(!QFile::exists(Path("q.txt")));
    }

    void closingTheMainWindowAsksEveryChildAndStopsOnRefusal() {
        main->LoadFile(Path("1.txt"));
        main->LoadFile(Path("2.txt"));
        // Typed now, while 2.txt is the window just loaded and therefore active; after the next
        // LoadFile the text would go to 3.txt.
        Type(ActiveText(), "несохранённое");
        main->LoadFile(Path("3.txt"));
        prompts->QueueAnswer(Answer::No);
        QVERIFY(!main->close());
        Flush();
        QVERIFY(main->isVisible());
        // The refusal holds back the main window and 2.txt, but the two unchanged windows have
        // been closed by then and do not come back.
        QCOMPARE(main->ChildForms().size(), 1);
        QCOMPARE(main->ChildForms()[0]->windowTitle(), Path("2.txt"));
        // Exit asks again; Yes now lets the window close.
        prompts->QueueAnswer(Answer::Yes);
        QVERIFY(main->CloseAll1Click());
        Flush();
        QVERIFY(main->ChildForms().isEmpty());
    }

    // ---- AskArray -------------------------------------------------------------------------
    void askArrayWithoutWindowsOrSelector() {
        QString caption;
        int mode = -1;
        rp::TKV_GetXY* array = nullptr;
        // The result is 2 when no array was chosen and 1 when one was. With no data window open,
        // the message comes from AskArray itself.
        QCOMPARE(main->AskArray("Выбор", false, caption, mode, array), 2);
        QCOMPARE(prompts->Texts(), QStringList{"Нет  окна  с  данными !!!"});
        QCOMPARE(prompts->Calls()[0].title, QString());  // the application title
        auto* w = new TFakeDataWindow;
        main->AddChild(w);
        QCOMPARE(w->OfferedArrays(), std::vector<rp::TKV_GetXY*>{&w->XY});
        QCOMPARE(w->Arrays().size(), size_t(2));
        rpgui::SetArraySelector([&](const QString& prompt, TKVFormCommon* active, bool wholeOnly,
                                    rp::TKV_GetXY*& a, QString& c, int& m) {
            // The selector checks what AskArray hands to it: the prompt, the active window and the
            // flag. Anything unexpected gives 2, so a wrong argument shows up below as 2 instead
            // of 1.
            if (prompt != "Выбор" || active != w || !wholeOnly) return 2;
            a = &w->XY;
            c = QString::fromStdString(w->XY.Caption());
            m = rp::cmWhole;
            return 1;
        });
        QCOMPARE(main->AskArray("Выбор", true, caption, mode, array), 1);
        QCOMPARE(array, &w->XY);
        QCOMPARE(caption, QStringLiteral("Массив данных"));
        // cmWhole, which the selector stored, has the value 0. The variable started at -1, so the
        // 0 proves that the mode was passed back.
        QCOMPARE(mode, 0);
        // The selector holds a reference to the local variable w, so it must not stay installed
        // after this test returns.
        rpgui::SetArraySelector({});
    }

    // ---- About box, help --------------------------------------------------------------------
    void aboutBoxTextsAndReuse() {
        QCOMPARE(rpgui::TAboutForm::VersionText(2, 5, 17),
                 QStringLiteral("версия 2.5 (17)   для  Windows 9х/NT"));
        ScriptedModal modal;
        QList<TKVFormCommon*> seen;
        QStringList texts;
        bool infoDefault = false;
        // Runs once for each showing of the box. The texts are read and the mark is set only the
        // first time, while seen has one entry; the click on OK closes the box both times.
        auto look = [&](TKVFormCommon& f) {
            seen << &f;
            auto& a = static_cast<rpgui::TAboutForm&>(f);
            if (seen.size() == 1) {
                texts << a.windowTitle() << a.ProductName->text() << a.Versiontxt->text();
                infoDefault = a.BBInfo->isDefault();
                a.Versiontxt->setProperty("mark", 1);
            }
            a.OKButton->click();
            return int(rpgui::mrNone);
        };
        modal.Queue(look);
        modal.Queue(look);
        main->Action("AAbout")->trigger();
        main->Action("AAbout")->trigger();
        QCOMPARE(modal.Shown(), QStringList({"rpgui::TAboutForm", "rpgui::TAboutForm"}));
        QCOMPARE(seen[0], seen[1]);
        QCOMPARE(texts, QStringList({"Информация о программе", "Обработка профилей",
                                     rpgui::TAboutForm::VersionText()}));
        QVERIFY(infoDefault);
        // Equal addresses alone could come from a new box placed where a deleted one had been. The
        // mark set during the first showing proves that it is the same object.
        QCOMPARE(static_cast<rpgui::TAboutForm*>(seen[1])->Versiontxt->property("mark").toInt(), 1);
    }

    void helpFindsItsPages() {
        QVERIFY(!rpgui::DocDir().isEmpty());
        for (int ctx : {1, 900, 901, 903, 12345})
            QVERIFY2(QFile::exists(rpgui::DocDir() + '/' + rpgui::HelpPageFor(ctx)),
                     qPrintable(rpgui::HelpPageFor(ctx)));
        main->Action("AHelp1")->trigger();
        QVERIFY(prompts->Calls().isEmpty());
        auto* help = main->findChild<rpgui::THelpWindow*>();
        QVERIFY(help && help->isVisible());
        QVERIFY(help->Browser()->source().toString().endsWith("index.html"));
        // F1 in an open menu shows the page of that menu.
        QMenu* utils = TopMenu(*main, "&Утилиты");
        // popup() returns at once, unlike exec(), so the key can be sent while the menu is still
        // open.
        utils->popup(main->mapToGlobal(QPoint(10, 10)));
        QTest::keyClick(utils, Qt::Key_F1);
        QVERIFY(!utils->isVisible());
        // The window was showing index.html until now, so the new page can only come from the open
        // menu.
        QVERIFY(help->Browser()->source().toString().endsWith("utilities.html"));
        // Closed here so that the next test sees the window open because of F1 and not because it
        // was left open.
        help->close();
    }

    // F1 opens the page of the window that has the focus (the contents from the main window),
    // in a help window over the work area, clear of the menu and tool bar; Esc closes it.
    void f1OpensThePageOfTheWindowWithTheFocus() {
        QTest::keyClick(main->MdiArea(), Qt::Key_F1);
        auto* help = main->findChild<rpgui::THelpWindow*>();
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->Browser()->source().fileName(), QStringLiteral("index.html"));
        // The frame is compared, not just the contents, so the title bar of the help window may
        // not cover the menu or the tool bar either.
        QVERIFY(main->WorkArea().contains(help->frameGeometry()));
        // The key goes to the text browser, a child of the help window, and still has to close the
        // whole window.
        QTest::keyClick(help->Browser(), Qt::Key_Escape);
        QVERIFY(!help->isVisible());

        struct Case {
            TKVFormCommon* window;
            QString file, anchor;
        };
        const Case cases[] = {
            {new rpgui::TFCalcMaxDiv, "decomposition.html", ""},
            {new rpgui::TFModelProfile, "decomposition.html", "model"},
            {new TFakeDataWindow, "index.html", ""},  // a window without a page of its own
        };
        for (const Case& c : cases) {
            main->AddChild(c.window);
            // A window in which no control has had the focus gives null here; the key then goes to
            // the window itself. Both ways have to lead to the same page.
            QWidget* focus = c.window->focusWidget() ? c.window->focusWidget() : c.window;
            QTest::keyClick(focus, Qt::Key_F1);
            QVERIFY(help->isVisible());
            QCOMPARE(help->Browser()->source().fileName(), c.file);
            // The fragment is the part of the address after "#": "model" for the second window,
            // empty for the other two. The first two windows share a page, so only this check
            // tells them apart.
            QCOMPARE(help->Browser()->source().fragment(), c.anchor);
        }
        help->close();
    }

    // ---- common form routines ------------------------------------------------------------
    void ensureCommonFormReusesOnlyAHiddenFormOfThatClass() {
        // The derived form is created first, so that a search accepting subclasses would find it
        // and fail the next check.
        TProbeFormDerived* derived = nullptr;
        rpgui::EnsureCommonForm(derived);
        QVERIFY(rpgui::FindCommonForm<TProbeForm>() == nullptr);  // exact class only
        TProbeForm* a = nullptr;
        // The result is true when a form had to be created, as here, where the search just above
        // found none of this class.
        QVERIFY(rpgui::EnsureCommonForm(a));
        TProbeForm* b = nullptr;
        rpgui::EnsureCommonForm(b);
        QCOMPARE(a, b);
        QVERIFY(!a->OpenDataSetForActivate && !a->CloseDataSetForDeActivate);
        a->show();
        // The pointer already refers to a visible form. The routine must not keep it just because
        // it is not null: a visible form is in use, so a second one is made.
        TProbeForm* c = a;
        rpgui::EnsureCommonForm(c);
        QVERIFY(c != a);
        QCOMPARE(rpgui::FindCommonForm<TProbeForm>(), a);  // the first one
        a->hide();
    }

    void showModalEndsByButtonEscapeOrHide() {
        TProbeForm form;
        auto* ok = new QPushButton("OK", &form);
        form.SetButtonResult(ok, rpgui::mrOk);
        // ShowModal() returns only when the form has closed, so each action is set on a zero timer
        // beforehand and runs as soon as the form's own event loop starts.
        QTimer::singleShot(0, ok, &QPushButton::click);
        QCOMPARE(form.ShowModal(), int(rpgui::mrOk));
        QVERIFY(!form.isVisible());
        QTimer::singleShot(0, &form, [&] { QTest::keyClick(&form, Qt::Key_Escape); });
        // The same form was closed with mrOk just before, so this also shows that the earlier
        // result does not carry over into the next showing.
        QCOMPARE(form.ShowModal(), int(rpgui::mrCancel));
        QTimer::singleShot(0, &form, [&] { form.hide(); });
        QCOMPARE(form.ShowModal(), int(rpgui::mrCancel));
        // As the default button, OK is pressed by Return even when the key goes to the form
        // itself.
        ok->setDefault(true);
        QTimer::singleShot(0, &form, [&] { QTest::keyClick(&form, Qt::Key_Return); });
        QCOMPARE(form.ShowModal(), int(rpgui::mrOk));
    }

    // ---- helpers for other windows ------------------------------------------------------
    void filterParsingAndDefaultExtension() {
        const auto f = rpgui::ParseFilter(TMainForm::OpenDialogFilter());
        QVERIFY(f.size() > 5);  // the quoted five, then the format table's
        QCOMPARE(f[0].description, QStringLiteral("Profiles New Extended(*.da3)"));
        QCOMPARE(f[0].masks, QStringList{"*.da3"});
        QCOMPARE(f[4].masks, QStringList{"*.*"});
        // One description can carry several masks, split at the semicolon.
        QCOMPARE(rpgui::ParseFilter("A|*.a;*.b")[0].masks, QStringList({"*.a", "*.b"}));
        QCOMPARE(rpgui::ApplyDefaultExtension("/x/res", "tf2"), QStringLiteral("/x/res.tf2"));
        QCOMPARE(rpgui::ApplyDefaultExtension("/x/res.dat", "tf2"), QStringLiteral("/x/res.dat"));
        // Two cases in one: the dot in the folder name "/x.d" does not count as an extension of
        // the file, and the dot given with ".txt" is not doubled.
        QCOMPARE(rpgui::ApplyDefaultExtension("/x.d/res", ".txt"), QStringLiteral("/x.d/res.txt"));
    }

    void decimalSeparatorFollowsTheLocale() {
        QCOMPARE(rpgui::DecimalSeparator(), ',');
        QCOMPARE(rpgui::FormatFixed(0.1, 1, 10), QStringLiteral("0,1"));
        // The default locale holds for the whole process. The comma expected above and the point
        // expected below show that the separator is looked up on each call and not remembered.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(rpgui::DecimalSeparator(), '.');
        QCOMPARE(rpgui::ParseNumber("2.5"), 2.5);
        // Brings back the Russian locale, which the later tests need for their decimal comma, and
        // is used at once to read a number written with one.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        QCOMPARE(rpgui::ParseNumber("2,5"), 2.5);
    }

    void commandLineOpensEachFile() {
        WriteFile(Path("cl.txt"), "x\r\n");
        WriteFile(Path("p.fkd"), "");
        const QString old = QDir::currentPath();
        // The names are given without a folder, as on a command line, so they have to be resolved
        // against the current folder; the captions below are expected to hold the full paths.
        QDir::setCurrent(Path());
        const int n = rpgui::OpenCommandLineFiles(*main, {"cl.txt", "p.fkd"});
        // Put back before the checks, because a failing QCOMPARE leaves the function at once and
        // would otherwise keep the process in the test's folder.
        QDir::setCurrent(old);
        QCOMPARE(n, 2);
        const auto forms = main->ChildForms();
        QCOMPARE(forms[0]->windowTitle(), Path("cl.txt"));
        QCOMPARE(forms[1]->windowTitle(), Path("p.fkd"));
    }
};

QTEST_MAIN(TestShell)
#include "test_shell.moc"
