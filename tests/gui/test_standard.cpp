// The standard processing window opened through the main window's command: its arrays and
// controls, the operation chooser, the accept/undo cycle with the pending protocol lines,
// the protocol commands, the chart read-out, and a real profile taken through background
// removal and smoothing.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>
#include <functional>
#include <memory>

#include "MainWindowTest.h"
#include "ScriptedModal.h"
#include "ScriptedPrompts.h"
#include "core/preprocessing/UKVCalcExp.h"
#include "gui/preprocessing/USelectDublet.h"
#include "gui/preprocessing/USelectFon.h"
#include "gui/preprocessing/USelectSmooth.h"
#include "gui/preprocessing/Ukv_StandartCalc.h"
#include "gui/shell/Application.h"
#include "gui/shell/Frame.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/UDM.h"
#include "gui/shell/USelectData.h"
#include "gui/widgets/ChartExport.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVComb.h"
#include "gui/widgets/KVRadioGroup.h"

using namespace rpgui;

namespace {

// A window holding one array, as a data window would.
class TSourceWindow : public TKVFormCommon {
    Q_OBJECT
  public:
    // XY is registered by address; Open later looks up the node of this same address in the
    // selection tree.
    explicit TSourceWindow(const QString& title) {
        setWindowTitle(title);
        RegisterArray(&XY);
        resize(300, 200);
    }
    // The caption comes back in the opened window's title, in its chart title and in the first
    // protocol line, so changing it breaks those comparisons.
    rp::TKV_GetXYBuffer XY{"Массив данных"};
};

// The bottom axis of a chart that shows an array.
class TFakeChart : public rp::IChart {
  public:
    // The bottom range given here is what the cmChart copy mode is tested against. The left axis
    // is fixed at 0 to 1 and its setters do nothing.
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

// A peak on a sloping background: 101 points from 30° to 40°.
void FillProfile(rp::TKV_GetXY& a) {
    // The inclusive bound gives 101 points. X is computed from the index rather than summed, so
    // rounding errors do not build up along the array.
    for (int i = 0; i <= 100; ++i) {
        const double x = 30 + 0.1 * i;
        // Line, peak and a ripple of 0, 4, 8 that repeats every three points. At i = 50, x is 35
        // and y is 115 + 800 + 8 = 923.
        a.AddXY(x, 3 * x + 10 + 800 * std::exp(-std::pow((x - 35) / 0.4, 2)) + (i % 3) * 4);
    }
}

// The protocol of a window just opened on the whole profile.
const QStringList kOpened = {"Открыт Массив данных",
                             "Диапазон: весь массив, X от 30,00000 до 40,00000, точек: 101"};

// inPlot has to be set along with x, so that the position counts as lying inside the plot.
TChartMouse MouseAt(double x) {
    TChartMouse m;
    m.x = x;
    m.inPlot = true;
    return m;
}

template <class T>
T& As(TKVFormCommon& f) {
    // A reference cannot be null, so a form of another type ends the run with its class name
    // instead of going on with a bad pointer.
    auto* d = qobject_cast<T*>(&f);
    if (!d) qFatal("unexpected form %s", f.metaObject()->className());
    return *d;
}

QStringList Lines(const rp::TKV_TextList& lines) {
    QStringList out;
    for (const std::string& s : lines) out << QString::fromStdString(s);
    return out;
}

// The smoothing of the core (mode, width) of `src`.
std::vector<double> Smoothed(rp::TKV_GetXY& src, int mode, int width) {
    // The result goes into a local array, so src keeps its values and can serve as the reference
    // again; the caller receives its own copy of the Y values.
    rp::TKV_GetXYBuffer out;
    rp::TKV_SmoothALL s;
    s.SetSource(&src);
    s.SetDistance(&out);
    // The tests pass mode 1, the one whose results match the dialog's cubic smoothing.
    s.SetSmoothMode(mode);
    s.SetWidthOfBase(width);
    s.Execute();
    return out.YVector();
}

// Two-column text "x y" of a real pattern.
bool ReadPattern(const QString& fileName, rp::TKV_GetXY& a) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    while (!f.atEnd()) {
        // simplified() trims the line and turns each run of blanks into one space, so split()
        // yields no empty fields between numbers. A blank line gives a single empty field and is
        // skipped below.
        const QList<QByteArray> parts = f.readLine().simplified().split(' ');
        if (parts.size() < 2) continue;
        bool okX = false, okY = false;
        const double x = parts[0].toDouble(&okX), y = parts[1].toDouble(&okY);
        // Both fields must parse as numbers, which drops heading lines of two or more words.
        if (okX && okY) a.AddXY(x, y);
    }
    // A file that opens but holds no usable pair counts as a failure too, so the caller skips the
    // test in both cases.
    return a.Count() > 0;
}

}  // namespace

// Each test starts from a fresh source window holding the synthetic profile. Open runs the command
// and returns the processing window, Exec runs one operation in it, and the test then compares
// arrays and protocol lines. Modal dialogs are worked by functions queued in modal before the
// action that opens them.
class TestStandard : public MainWindowTest {
    Q_OBJECT
  public:
    TestStandard() : MainWindowTest(1400, 900) {}

  private:
    // Lives for the whole run, from initTestCase to cleanupTestCase, and is shared by the tests;
    // cleanup checks that no script is left over.
    std::unique_ptr<ScriptedModal> modal;
    // Created anew by init and handed to the main window, so a test may change or clear its array
    // without affecting the next one.
    TSourceWindow* source = nullptr;

    // "Стандартная обработка" on the source window's array with a copy mode.
    Tf_Standart_calc* Open(int copyMode = rp::cmWhole) {
        // The script must be queued before the command runs, because the selection dialog is
        // worked while Execute is still in progress.
        modal->Queue([this, copyMode](TKVFormCommon& f) {
            auto& d = As<TFSelectData>(f);
            if (d.windowTitle() != QStringLiteral("Выбор массива для обработки"))
                return int(mrAbort);
            // The array is picked first, then the copy mode, whose rp::cm value serves directly as
            // the index in the radio group. The click handler is then called by hand.
            d.TV->setCurrentItem(d.NodeOf(&source->XY));
            d.SetRGDItemIndex(copyMode);
            d.RGDClick();
            return int(mrOk);
        });
        main->Execute(QStringLiteral("ACalcStnd"));
        // Gives null when the active child is some other window, for instance when the command
        // opened nothing.
        return qobject_cast<Tf_Standart_calc*>(main->ActiveChild());
    }
    // "Выполнить" for the operation `key`; `script` works the step dialog.
    int Exec(Tf_Standart_calc* w, int key, std::function<int(TFSelectCalc&)> script) {
        // The operation is chosen by its key and not by its position in the list: key 3 is the
        // doublet, although that is the fifth item.
        w->OperationBox->SetComboText(QString::number(key));
        // Stays mrNone if no dialog appears, so that a comparison with mrOk or mrCancel fails.
        int result = mrNone;
        // The lambda refers to locals of Exec, so the dialog has to open and close within the
        // click below. The script's value is both kept for the caller and returned as the dialog's
        // result.
        modal->Queue([&](TKVFormCommon& f) { return result = script(As<TFSelectCalc>(f)); });
        w->BBExec->click();
        return result;
    }
    static int SmoothOver7(TFSelectCalc& d) {
        // Changing the value also counts as an interaction: it yields the settings line in the
        // protocol, which is absent when the dialog is accepted untouched.
        As<TFSelectSmooth>(d).SE_W->setValue(7);  // cubic (the dialog's start) over 7 points
        return mrOk;
    }

  private slots:
    void initTestCase() {
        modal = std::make_unique<ScriptedModal>();
        // This slot stands in place of the base class's one, so the common set-up has to be called
        // explicitly; the same goes for the other three fixture slots.
        MainWindowTest::initTestCase();
    }
    void cleanupTestCase() {
        modal.reset();
        MainWindowTest::cleanupTestCase();
    }
    void init() {
        MainWindowTest::init();
        source = new TSourceWindow(QStringLiteral("Профиль"));
        FillProfile(source->XY);
        main->AddChild(source);
    }
    void cleanup() {
        // The base clean-up comes first because a failing QCOMPARE returns at once and would skip
        // it.
        MainWindowTest::cleanup();
        // A script still queued means that a dialog the test expected did not open.
        QCOMPARE(modal->Pending(), 0);
    }

    void opensThroughTheMainWindowsCommand() {
        Tf_Standart_calc* w = Open();
        QVERIFY(w);
        QCOMPARE(modal->Shown(), QStringList{"rpgui::TFSelectData"});
        // The caption names the source, so that the selection tree tells the windows apart.
        QCOMPARE(w->windowTitle(), QStringLiteral("Стандартная обработка — Массив данных"));
        // A second window on the same array gets a number in its caption; it is closed again
        // before the first one is examined.
        Tf_Standart_calc* second = Open();
        QCOMPARE(second->windowTitle(),
                 QStringLiteral("Стандартная обработка — Массив данных (2)"));
        second->close();
        QCOMPARE(w->PageControl1->currentIndex(), 0);
        QCOMPARE(w->PageControl1->tabText(0), QStringLiteral("Обработка+График"));
        QCOMPARE(w->Chart1->Title(), QStringLiteral("Массив данных"));
        QCOMPARE(w->ProtocolLines(), kOpened);
        // All three arrays start as equal copies of the source. Later a step writes to KV_Work,
        // accepting it updates KV_Calc, and KV_Source keeps the data as opened.
        for (rp::TKV_GetXY* a : {&w->KV_Source, &w->KV_Work, &w->KV_Calc}) {
            QCOMPARE(a->XVector(), source->XY.XVector());
            QCOMPARE(a->YVector(), source->XY.YVector());
        }
        // The background stays empty until a background step has been confirmed.
        QCOMPARE(w->KV_FON.Count(), 0);
        // The arrays offered to further processing, and their captions.
        QCOMPARE(w->OfferedArrays(),
                 (std::vector<rp::TKV_GetXY*>{&w->KV_Source, &w->KV_Calc, &w->KV_FON}));
        QCOMPARE(w->KV_Source.Caption(), std::string("Исходный массив"));
        QCOMPARE(w->KV_Work.Caption(), std::string("Рабочий массив"));
        QCOMPARE(w->KV_Calc.Caption(), std::string("Обработанный массив"));
        QCOMPARE(w->KV_FON.Caption(), std::string("Фон"));
        QCOMPARE(w->KV_delta.Caption(), std::string("Невязка"));
        // The difference array has no series of its own but shares that of the processed array.
        QCOMPARE(w->KV_delta.Series(), w->KV_Calc.Series());
        QCOMPARE(w->Chart1->Series(0), &w->SSource);
        // The legend names the curves in Russian, beside the plot.
        QCOMPARE(w->Chart1->LegendTexts(),
                 (QStringList{"Исходный", "Расчёт", "Обработанный", "Фон"}));
        QCOMPARE(w->Chart1->BottomTitle(), QStringLiteral("2θ, град"));
        // The chooser: five operations, the keys 5 … 8 without items, key 0 selected.
        QCOMPARE(w->OperationBox->Items(),
                 (QStringList{"Отделение фона (по МНК)", "Отделение фона (в ручную)", "Сглаживание",
                              "Вайвлет сглаживание", "Выделение дублета"}));
        // Values and items pair up by position, so the fourth item has key 4 and the fifth key 3.
        // The last four keys have no item to go with them.
        QCOMPARE(w->OperationBox->Values(),
                 (QStringList{"0", "1", "2", "4", "3", "5", "6", "7", "8"}));
        QCOMPARE(w->OperationBox->ComboText(), QStringLiteral("0"));
        QCOMPARE(w->GBCalc->title(), QStringLiteral("Обработка   (Calc --> Work)"));
        QCOMPARE(w->GBTransfer->title(), QStringLiteral("Пересылка   (Work --> Calc)"));
        QCOMPARE(w->BBExec->text(), QStringLiteral("Выполнить"));
        QCOMPARE(w->BBUndo->text(), QStringLiteral("Отменить  изменения"));
        // The button and the action for accepting must agree; both stay off while no step is
        // pending.
        QVERIFY(!w->BBAccept->isEnabled() && !w->AAccept->isEnabled());
        QCOMPARE(w->LabelPrt->text(), QStringLiteral("Протокол  обработки"));
        QVERIFY(w->CBDelta->isChecked() && w->CBFon->isChecked());
        QCOMPARE(w->SBSavePrt->toolTip(), QStringLiteral("Сохранить протокол в файл"));
        QCOMPARE(w->SBMWord->toolTip(), QStringLiteral("Экспорт протокола в Word"));
        QStringList graph;
        for (QAction* a : w->MGraph->actions()) graph << a->text();
        QCOMPARE(graph, (QStringList{"График в Clipboard в формате Windows Metafile (WMF)",
                                     "График в Clipboard в формате Enhanced Metafile  (EMF)",
                                     "График в Clipboard в формате BMP"}));
    }

    // The copy modes: all points, the fragment between the array's borders, the range its
    // chart shows.
    void opensWhatTheCopyModeSays_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("first");
        QTest::newRow("whole") << int(rp::cmWhole) << 101 << 30.0;
        // The borders 32 and 33.05 set below take in the points 32.0 to 33.0: 11 points, the lower
        // border included.
        QTest::newRow("fragment") << int(rp::cmFragment) << 11 << 32.0;
        // The chart shows 35.95 to 38.01, which covers the points 36.0 to 38.0, that is 21.
        QTest::newRow("chart") << int(rp::cmChart) << 21 << 36.0;
    }
    void opensWhatTheCopyModeSays() {
        QFETCH(int, mode);
        QFETCH(int, count);
        QFETCH(double, first);
        // Borders and chart are set for every row, so each mode must also ignore the limits that
        // belong to the others.
        source->XY.SetXMin(32);
        source->XY.SetXMax(33.05);
        TFakeChart chart(35.95, 38.01);
        source->XY.SetLink_Chart(&chart);
        Tf_Standart_calc* w = Open(mode);
        // The chart is a local and the source window outlives it, so the link is cut here, before
        // a failing check can return from the test.
        source->XY.SetLink_Chart(nullptr);
        QVERIFY(w);
        // The protocol says where the array came from.
        QCOMPARE(w->ProtocolLines().value(1),
                 QStringLiteral("Диапазон: %1, X от %2 до %3, точек: %4")
                     .arg(mode == rp::cmFragment ? "выделенный фрагмент"
                          : mode == rp::cmChart  ? "в соответствии с графиком"
                                                 : "весь массив")
                     .arg(QString::number(first, 'f', 5).replace('.', ','))
                     .arg(QString::number(w->KV_Source.LastX(), 'f', 5).replace('.', ','))
                     .arg(count));
        for (rp::TKV_GetXY* a : {&w->KV_Source, &w->KV_Work, &w->KV_Calc}) {
            QCOMPARE(a->Count(), count);
            // X values are computed in floating point, hence a tolerance instead of an exact
            // match.
            QVERIFY(std::fabs(a->GetX(0) - first) < 1e-9);
            // Y is compared with the source at the matching index: for the fragment, 32.0 is
            // source point 20.
            QCOMPARE(a->GetY(0), source->XY.GetY(source->XY.IndexOfX(first)));
        }
    }

    void changedSettingThenAccept() {
        Tf_Standart_calc* w = Open();
        // Taken before the step, so the checks below also show that smoothing leaves the source
        // data alone.
        const std::vector<double> original = source->XY.YVector();
        QCOMPARE(Exec(w, 2, SmoothOver7), int(mrOk));
        QVERIFY(w->BBAccept->isEnabled());
        QCOMPARE(w->KV_Work.YVector(), Smoothed(source->XY, 1, 7));
        // Until the step is accepted, its result is in KV_Work alone and its text waits in the
        // pending lines.
        QCOMPARE(w->KV_Calc.YVector(), original);
        QCOMPARE(w->ProtocolLines(), kOpened);
        QCOMPARE(Lines(w->PendingLines()),
                 (QStringList{"Сглаживание ", "Кубическое сглаживание по 7 точкам"}));
        // Accepting copies the work array to the processed one, appends the pending lines to the
        // protocol, empties them and switches the button off.
        w->BBAccept->click();
        QCOMPARE(w->ProtocolLines(),
                 (kOpened + QStringList{"Сглаживание ", "Кубическое сглаживание по 7 точкам"}));
        QCOMPARE(w->KV_Calc.YVector(), w->KV_Work.YVector());
        QVERIFY(w->PendingLines().empty());
        QVERIFY(!w->BBAccept->isEnabled() && !w->AAccept->isEnabled());
        QCOMPARE(w->KV_Source.YVector(), original);
    }

    void acceptWithoutInteractionWritesTheHeaderOnly() {
        Tf_Standart_calc* w = Open();
        // Confirming without touching a control still performs the calculation; just the line
        // describing the settings is missing.
        QCOMPARE(Exec(w, 2, [](TFSelectCalc&) { return int(mrOk); }), int(mrOk));
        w->BBAccept->click();
        QCOMPARE(w->ProtocolLines(), (kOpened + QStringList{"Сглаживание "}));
        // The dialog opened on cubic smoothing over 5 points.
        QCOMPARE(w->KV_Calc.YVector(), Smoothed(source->XY, 1, 5));
    }

    void cancelChangesNothing() {
        Tf_Standart_calc* w = Open();
        QCOMPARE(Exec(w, 0,
                      [](TFSelectCalc& d) {
                          // The click changes a setting inside the dialog, so the checks below
                          // show that Cancel keeps such a change out of the window.
                          d.RGPlot->Button(1)->click();
                          return int(mrCancel);
                      }),
                 int(mrCancel));
        QVERIFY(!w->BBAccept->isEnabled());
        QCOMPARE(w->KV_Work.YVector(), source->XY.YVector());
        QCOMPARE(w->KV_FON.Count(), 0);
        QVERIFY(w->PendingLines().empty());
        // With a step pending, Cancel keeps it and the enabled button.
        Exec(w, 2, SmoothOver7);
        const std::vector<double> work = w->KV_Work.YVector();
        // The doublet is actually calculated in the dialog before the cancel, yet the smoothing
        // result must survive in KV_Work.
        Exec(w, 3, [](TFSelectCalc& d) {
            d.BBCalc->click();
            return int(mrCancel);
        });
        QVERIFY(w->BBAccept->isEnabled());
        QCOMPARE(w->KV_Work.YVector(), work);
        // These are the two lines of the smoothing step; the cancelled doublet adds none.
        QCOMPARE(w->PendingLines().size(), size_t(2));
        QCOMPARE(w->ProtocolLines(), kOpened);
    }

    void secondStepStartsAgainFromTheAcceptedState() {
        Tf_Standart_calc* w = Open();
        Exec(w, 2, SmoothOver7);
        Exec(w, 0, [](TFSelectCalc& d) {
            d.RGPlot->Button(3)->click();  // both outer regions (the start), recalculated
            return int(mrOk);
        });
        // Only the background removal from the accepted (unsmoothed) profile is in work.
        rp::TKV_GetXYBuffer expected, line;
        // The expected result is computed directly by the core from the untouched source, with the
        // first and last points, 0 and 100, as the limits.
        rp::TKV_DelFon step;
        step.SetSource(&source->XY);
        step.SetDistance(&expected);
        step.SetFon(&line);
        step.SetLeftPoint(0);
        step.SetRightPoint(100);
        step.Execute();
        QCOMPARE(w->KV_Work.YVector(), expected.YVector());
        QCOMPARE(w->KV_FON.YVector(), line.YVector());
        // The data of the first step is replaced but its lines stay. The right limit is counted
        // from the end: 101 points less index 100 gives 1.
        QCOMPARE(Lines(w->PendingLines()),
                 (QStringList{"Сглаживание ", "Кубическое сглаживание по 7 точкам",
                              "Параметры фона:  Вид фона +Косой;  ", "Отделение фона",
                              "Использованы точки:  Слева-0 Справа-1"}));
        w->BBAccept->click();
        // Two opening lines plus the five pending ones.
        QCOMPARE(w->ProtocolLines().size(), 7);
        QCOMPARE(w->KV_Calc.YVector(), expected.YVector());
    }

    void acceptAfterUndoWritesTheLinesOfBothSteps() {
        Tf_Standart_calc* w = Open();
        Exec(w, 2, SmoothOver7);
        w->BBUndo->click();
        // Undo restores the work array and switches the button off but keeps the pending lines, so
        // the smoothing text still reaches the protocol at the next accept.
        QVERIFY(!w->BBAccept->isEnabled());
        QCOMPARE(w->KV_Work.YVector(), source->XY.YVector());
        Exec(w, 3, [](TFSelectCalc& f) {
            auto& d = As<TFSelectDublet>(f);
            // The key 29 selects the copper anode, which the protocol line below names as Cu.
            d.KVL->SetComboText(QStringLiteral("29"));
            d.BBCalc->click();
            return int(mrOk);
        });
        w->BBAccept->click();
        QCOMPARE(
            w->ProtocolLines(),
            (kOpened + QStringList{"Сглаживание ", "Кубическое сглаживание по 7 точкам",
                                   "Дублет (Анод  Cu)",
                                   "Выделение дублета - Речингер слева, сдвиг по каждой точке"}));
        QVERIFY(w->KV_Calc.YVector() != source->XY.YVector());
        // Differing from the smoothed profile as well shows that the undone step was not what got
        // accepted.
        QVERIFY(w->KV_Calc.YVector() != Smoothed(source->XY, 1, 7));
    }

    void protocolCommands() {
        Tf_Standart_calc* w = Open();
        Exec(w, 2, SmoothOver7);
        w->BBAccept->click();

        const QString file = Path("run.prt");
        prompts->QueueFile(file, 2);
        w->SBSavePrt->click();
        const auto saves = prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile);
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves[0].file.fileName, QStringLiteral("Protokol"));
        QCOMPARE(saves[0].file.defaultExt, QStringLiteral("txt"));
        QCOMPARE(saves[0].file.filter,
                 QStringLiteral("Text (*.txt)|*.txt|Protokol  (*.prt)|*.prt"));
        QFile f(file);
        // Opened without the Text flag, which would turn CR LF into LF on reading and spoil the
        // comparison of line ends.
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(
            QString::fromUtf8(f.readAll()),
            QStringLiteral(
                "Открыт Массив данных\r\nДиапазон: весь массив, X от 30,00000 до 40,00000, точек: "
                "101\r\nСглаживание \r\n"
                "Кубическое сглаживание по 7 точкам\r\n"));
        f.close();

        // A folder that cannot be written: the message, and nothing else changes.
        prompts->QueueFile(Path("missing/run.txt"));
        w->SBSavePrt->click();
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::Message).size(), 1);
        QCOMPARE(prompts->Calls().last().msgKind, MsgKind::Error);

        // Forgets the earlier calls, so that Texts() below holds this one message alone.
        prompts->Clear();
        w->SBPrintPrt->click();
        QCOMPARE(prompts->Texts(), QStringList{"Опция отключена !"});

        // The export goes to the test's own folder, which the check on the opened file's path
        // relies on.
        DM().SetExportFolder(Path());
        prompts->AcceptProposedSaves();  // saved under the name proposed, then opened
        prompts->QueueAnswer(rpgui::Answer::Yes);
        w->SBMWord->click();
        const auto opened = prompts->CallsOf(ScriptedPrompts::CallKind::External);
        QCOMPARE(opened.size(), 1);
        QVERIFY(QFile::exists(opened[0].text));
        QVERIFY(opened[0].text.startsWith(Path()));

        w->SBErasePrt->click();
        QVERIFY(w->MPRT->toPlainText().isEmpty());
        // Without this the save dialogs from the commands above would be counted together with the
        // picture dialog.
        prompts->Clear();
        prompts->QueueFileCancel();
        w->AGSave->trigger();  // the picture save dialog
        QVERIFY(prompts->Texts().isEmpty());
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile).size(), 1);
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile)[0].file.filter,
                 rpgui::TChartExport::PictureFilter());
    }

    void readOutAndDoubleClick() {
        Tf_Standart_calc* w = Open();
        Exec(w, 2, SmoothOver7);
        // The pointer at 35.03 lies 0.03 from point 50 (X = 35.0) and 0.07 from point 51, so the
        // read-out must take point 50.
        const int n = 50;
        const QString expected =
            QStringLiteral("|  N=50  X=35,0000  Исходный=") +
            FormatFixed(source->XY.GetY(n), 4, 15) + QStringLiteral("  Расчёт=") +
            FormatFixed(w->KV_Work.GetY(n), 0, 15) + QStringLiteral("  Обработанный=") +
            FormatFixed(w->KV_Calc.GetY(n), 0, 15);
        QCOMPARE(w->ReadOut(35.03, true), expected);
        QCOMPARE(w->CurIndex(), 50);
        // With false as the second argument no point is found: the index is -1 and the values are
        // zero, whatever the X.
        QCOMPARE(w->ReadOut(35.03, false),
                 QStringLiteral("|  N=-1  X=0,0000  Исходный=0,0000  Расчёт=0  Обработанный=0"));
        const TChartMouse m = MouseAt(31.01);
        w->Chart1DblClick(m);
        // 31.01 lies nearest to point 10, at X = 31.0.
        QCOMPARE(w->SelectedIndex(), 10);
        QVERIFY(prompts->Texts().isEmpty());

        // A window on an empty array says that its data will not do.
        source->XY.Clear();
        Tf_Standart_calc* empty = Open();
        empty->Chart1DblClick(m);
        QCOMPARE(prompts->Texts(), QStringList{"Данные для обработки не годятся !!"});
    }

    void realProfileThroughBackgroundAndSmoothing() {
        rp::TKV_GetXYBuffer pattern;
        if (!ReadPattern(QStringLiteral("/usr/share/fityk/samples/nacl01.dat"), pattern))
            QSKIP("the sample pattern of fityk is not installed");
        source->XY.Clear();
        source->XY.AddAll(pattern);
        Tf_Standart_calc* w = Open();
        const int n = w->KV_Source.Count();
        QCOMPARE(n, 840);
        // Background from the 80 points at either end.
        QCOMPARE(Exec(w, 0,
                      [n](TFSelectCalc& d) {
                          // The same double click sets either limit, and RGSelelect decides which.
                          // The left one is set first, then the group is switched for the right
                          // one.
                          d.Chart1DblClick(MouseAt(d.R_Data.GetX(80)));
                          d.RGSelelect->Button(1)->click();
                          // Index n - 81 is 759, and 840 - 759 = 81 is the count reported for the
                          // right side in the protocol below.
                          d.Chart1DblClick(MouseAt(d.R_Data.GetX(n - 81)));
                          return int(mrOk);
                      }),
                 int(mrOk));
        w->BBAccept->click();
        // Copied now because the next accept overwrites KV_Calc, while the final check needs the
        // profile as it was before smoothing.
        const std::vector<double> flat = w->KV_Calc.YVector();
        QCOMPARE(Exec(w, 2, SmoothOver7), int(mrOk));
        w->BBAccept->click();
        QCOMPARE(w->ProtocolLines(),
                 (QStringList{"Открыт Массив данных",
                              "Диапазон: весь массив, X от 19,91430 до 52,37510, точек: 840",
                              "Параметры фона:  Вид фона +Косой;  ", "Отделение фона",
                              "Использованы точки:  Слева-80 Справа-81", "Сглаживание ",
                              "Кубическое сглаживание по 7 точкам"}));
        QCOMPARE(w->KV_FON.Count(), n);
        rp::TKV_GetXYBuffer flatArray(w->KV_Source.XVector(), flat);
        // Smoothing must have started from the accepted, background-free profile and not from the
        // data as opened.
        QCOMPARE(w->KV_Calc.YVector(), Smoothed(flatArray, 1, 7));

        // The picture is made just when this variable names a folder; otherwise the test ends with
        // the checks above.
        const QByteArray shots = qgetenv("RPROFILE_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            QMdiSubWindow* sub = main->MdiArea()->activeSubWindow();
            sub->resize(1360, 820);
            w->Chart1->Repaint();
            // Lets the pending resize and paint events run, so that the grab shows the window at
            // its new size.
            QCoreApplication::processEvents();
            QVERIFY(w->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath("standard.png")));
        }
    }
};

QTEST_MAIN(TestStandard)
#include "test_standard.moc"
