// The profile-division window: opening with a chosen array by the main window's command,
// the copy modes into the measured array, five division passes in the memo, and failures
// that change nothing. With RPROFILE_SCREENSHOT_DIR set, it also writes screenshots of both
// windows on a real powder pattern.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "MainWindowTest.h"
#include "ScriptedPrompts.h"
#include "UserTexts.h"
#include "core/files/TextFormats.h"
#include "gui/fitting/UDivisionProfile.h"
#include "gui/peaks/UCalcMax.h"
#include "gui/shell/Application.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/NumberFormat.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVComb.h"

using rpgui::TFDivisionProfile;
using rpgui::TFModelProfile;
using rpgui::TMainForm;

namespace {

// A doublet of Gauss lines on a flat base, 801 points from 28 to 32.
void FillDoublet(rp::TKV_GetXY& a) {
    rp::TKV_GetXY_Gauss g1, g2;
    g1.SetWidth_LR(0.4);
    g1.SetPosition(30);
    g1.SetMultiplier(1000);
    g2.SetWidth_LR(0.5);
    g2.SetPosition(31.2);
    g2.SetMultiplier(600);
    // The inclusive bound gives 801 points. Each x is computed from the index, so rounding errors
    // do not add up along the range; index 400 falls on x = 28 + 0.005 * 400 = 30, the centre of
    // the first line.
    for (int i = 0; i <= 800; ++i) {
        const double x = 28 + 0.005 * i;
        a.AddXY(x, g1.CalcY(x) + g2.CalcY(x));
    }
}

}  // namespace

// Qt Test runs init before each test slot, so every test starts with a new source window holding
// the doublet. The tests open the division window through the main window's command, fill its
// fields as a user would, trigger its actions and then read back the arrays, the memo and the
// recorded prompts.
class TestDivision : public MainWindowTest {
    Q_OBJECT
  public:
    TestDivision() : MainWindowTest(1300, 900) {}

  private:
    // Assigned anew in init before each test, so borders or data changed by one test do not reach
    // the next.
    rpgui::TFCalcMax* source = nullptr;  // the window whose array is chosen

    // Opens the division window on the array of `source`, chosen with `mode`.
    TFDivisionProfile* OpenDivision(int mode = rp::cmWhole) {
        // The answer has to be prepared before the command runs, because the command asks for the
        // array while it executes.
        ChooseArray(source->XY, mode);
        // A previous call leaves its own division window active, so the source is brought forward
        // again before each command.
        main->ActivateChild(source);
        main->Execute(QStringLiteral("ADivKvorn"));
        // The cast gives null when the active child is not a division window; the resize is then
        // skipped and the caller receives the null.
        auto* w = qobject_cast<TFDivisionProfile*>(main->ActiveChild());
        if (w) w->resize(w->sizeHint());
        return w;
    }
    // Works for both windows, since the division window derives from the modelling one. Numbers
    // are passed as the text a user types, with a decimal comma, and all fields must be filled
    // before APADD fires.
    void Add(TFModelProfile* w, int kind, const QString& x, const QString& y, const QString& wd) {
        w->LCB->SetComboText(QString::number(kind));
        w->edx->setText(x);
        w->edy->setText(y);
        w->edw->setText(wd);
        w->APADD->trigger();
    }

  private slots:
    void init() {
        // This slot hides the base class one, so the base set-up has to be called explicitly, and
        // first, before main is used below.
        MainWindowTest::init();
        source = new rpgui::TFCalcMax;
        FillDoublet(source->XY);
        main->AddChild(source);
    }

    void opensWithTheChosenArray() {
        TFDivisionProfile* w = OpenDivision();
        QVERIFY(w);
        // Comparing the whole list also proves that the question was asked exactly once.
        QCOMPARE(askedPrompts, QStringList{QStringLiteral("Выбор массива для обработки (Kvorn)")});
        QCOMPARE(w->windowTitle(), QStringLiteral("Division by Kvorn"));
        QCOMPARE(w->Chart1->Title(), QStringLiteral("Массив данных"));
        QCOMPARE(w->KV_Source.Count(), 801);
        QCOMPARE(w->XY.Count(), 0);  // the model stays empty until a refresh
        // The texts are compared as one ordered list, so a changed default, such as 20 iterations
        // or 1e-5, fails here as well as a changed label.
        QCOMPARE(UserTexts(w->TSOptions),
                 (QStringList{"label: Максимальное число итераций", "spin: 20",
                              "label: Минимальная погрешность", "edit: 1e-5", "label: Метод",
                              "item: Поправки (Kvorn)", "item: Левенберга-Марквардта",
                              "label: Веса", "item: σ = 1", "item: σ = √y"}));
        // The read-out reports the measured array.
        QCOMPARE(w->Chart1->Series(w->Chart1->SeriesCount() - 1), &w->SeriesSource);

        // The fragment of the source between its borders.
        source->XY.SetXMin(29.4999);
        // The borders lie just outside 29.5 and 30.5, so rounding in the grid cannot drop an end
        // point. Those values are indices 300 and 500, which makes 201 points.
        source->XY.SetXMax(30.5001);
        TFDivisionProfile* f = OpenDivision(rp::cmFragment);
        QCOMPARE(f->KV_Source.Count(), 201);
        QVERIFY(qAbs(f->KV_Source.FirstX() - 29.5) < 1e-9);
    }

    void fivePassesGoToTheMemo() {
        TFDivisionProfile* w = OpenDivision();
        // Both elements start off their lines: 30.1 against 30 and 31.1 against 31.2, with heights
        // and widths also different, so the passes have something to correct.
        Add(w, rp::pkGauss, QStringLiteral("30,1"), QStringLiteral("900"), QStringLiteral("0,45"));
        Add(w, rp::pkGauss, QStringLiteral("31,1"), QStringLiteral("650"), QStringLiteral("0,45"));
        // With start 28 and step 0.005, 801 points reproduce the measured grid, so the counts and
        // the index 400 used below refer to the same x in every array.
        w->SpinEdit1->setValue(801);
        w->edx0->setText(QStringLiteral("28"));
        w->Edit3->setText(QStringLiteral("0,005"));
        w->CB_title->setChecked(true);
        // The memo size checked below depends on exactly five passes; the default limit would
        // allow 20.
        w->SE_MaxIter->setValue(5);
        // Parameter 0 is the position. It is read before the run because the run changes the model
        // in place.
        const double before = w->Model.Func(0).GetParam(0);
        w->ACalc->trigger();
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));

        const QStringList memo = w->Memo1->toPlainText().split(QChar('\n'));
        // Five passes, where the residual stopped falling, and the report (two lines of
        // statistics and one per element).
        QCOMPARE(memo.size(), 5 * 9 + 1 + 2 + 2);
        QCOMPARE(memo[45], QStringLiteral("Невязка уменьшалась до последнего прохода (5)"));
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(memo[9 * i], QString::number(i + 1));
            QCOMPARE(memo[9 * i + 1], QStringLiteral("Симметричный Гаусс"));
            QVERIFY(memo[9 * i + 2].startsWith(QStringLiteral("Position = ")));
            QVERIFY(memo[9 * i + 4].startsWith(QStringLiteral("Width = ")));
        }
        // The elements moved towards the measured lines, and everything was refreshed.
        const double after = w->Model.Func(0).GetParam(0);
        QVERIFY(after != before);
        // The start is 0.1 away from 30, so the result must land closer than that on either side;
        // a mere change of value is not enough.
        QVERIFY(qAbs(after - 30) < qAbs(before - 30));
        QCOMPARE(memo[9 * 4 + 2], QStringLiteral("Position = ") + rpgui::FormatGeneral(after));
        QCOMPARE(w->LB->item(0)->text(),
                 QStringLiteral("Position = ") + rpgui::FormatGeneral(after));
        QCOMPARE(w->XY.Count(), 801);
        QCOMPARE(w->KV_Err.Count(), 801);
        // Index 400 is x = 30, and the comparison fixes the sign of the difference curve: measured
        // minus model.
        QCOMPARE(w->KV_Err.GetY(400), w->KV_Source.GetY(400) - w->Model.ValueAt(30));
        QCOMPARE(w->LabelTexts().size(), 2);
    }

    void failuresChangeNothing() {
        TFDivisionProfile* w = OpenDivision();
        Add(w, rp::pkGauss, QStringLiteral("30"), QStringLiteral("900"), QStringLiteral("0,45"));
        // The step is not a number, so the run must stop with one message before any element moves
        // or the memo gets a line.
        w->Edit3->setText(QStringLiteral("шаг"));
        w->ACalc->trigger();
        QCOMPARE(prompts->Texts(),
                 QStringList{QStringLiteral("'шаг' is not a valid floating point value")});
        QCOMPARE(w->Model.Func(0).GetParam(0), 30.0);
        QVERIFY(w->Memo1->toPlainText().isEmpty());

        // An empty measured array: nothing to divide.
        prompts->Clear();
        // The step is made valid again, so the empty array is the only reason left for the run to
        // fail.
        w->Edit3->setText(QStringLiteral("0,1"));
        w->KV_Source.Clear();
        w->ACalc->trigger();
        QCOMPARE(prompts->Texts().size(), 1);
        QCOMPARE(w->Model.Func(0).GetParam(0), 30.0);
    }

    // Screenshots of both windows on a real powder pattern (only with RPROFILE_SCREENSHOT_DIR).
    void screenshots() {
        const QString out = qEnvironmentVariable("RPROFILE_SCREENSHOT_DIR");
        const QString pattern = QStringLiteral("/usr/share/fityk/samples/nacl01.dat");
        // An unset variable reads as an empty string. QSKIP leaves the function and reports the
        // test as skipped, not failed.
        if (out.isEmpty() || !QFile::exists(pattern)) QSKIP("no screenshot folder or pattern");
        QDir().mkpath(out);
        // The doublet from init is removed, so the count of 840 covers the points of the pattern
        // alone.
        source->XY.Clear();
        rp::LoadFromTXT(source->XY, pattern.toStdString());
        source->XY.SetCaption("nacl01");
        QCOMPARE(source->XY.Count(), 840);

        // The modelling window: four lines of the whole pattern, labelled.
        const struct {
            int kind;
            const char* x;
            const char* y;
            const char* w;
            const char* name;
        } lines[] = {
            {rp::pkPirson, "24,71", "60000", "0,3", "(200)"},
            {rp::pkKoshi_A, "34,93", "5500", "0,35", "(220)"},
            {rp::pkGauss, "42,82", "1800", "0,4", "(222)"},
            {rp::pkPirson_A, "49,44", "4000", "0,35", "(400)"},
        };
        // The lambda is generic because the element type of lines has no name to write in a
        // parameter list.
        auto add = [&](TFModelProfile* w, const auto& l) {
            Add(w, l.kind, QString::fromUtf8(l.x), QString::fromUtf8(l.y), QString::fromUtf8(l.w));
            // The added element is the last top-level item; it is selected so that the name typed
            // next goes to it.
            w->TV->setCurrentItem(w->TV->topLevelItem(w->TV->topLevelItemCount() - 1));
            // Real key events are sent, as when a user edits the name; the leading space keeps the
            // typed part apart from text already in the field.
            QTest::keyClicks(w->EdName, QStringLiteral(" ") + QString::fromUtf8(l.name));
        };
        main->Execute(QStringLiteral("AModelProfile"));
        auto* m = qobject_cast<TFModelProfile*>(main->ActiveChild());
        QVERIFY(m);
        for (const auto& l : lines) add(m, l);
        m->TV->setCurrentItem(m->TV->topLevelItem(1));
        m->LB->setCurrentRow(2);
        m->SpinEdit1->setValue(6500);
        m->edx0->setText(QStringLiteral("20"));
        m->Edit2->setText(QStringLiteral("52,5"));
        m->Edit3->setText(QStringLiteral("0,005"));
        m->CB_title->setChecked(true);
        m->ARefresh->trigger();
        main->MdiArea()->activeSubWindow()->showMaximized();
        // Waiting runs the event loop, so the maximized window is laid out and painted before it
        // is grabbed.
        QTest::qWait(200);
        QVERIFY(main->grab().save(out + QStringLiteral("/model.png")));

        // The division window on the fragment 41,5 … 51 with the lines (222) and (400), their
        // positions moved by a tenth of the increment.
        source->XY.SetXMin(41.5);
        source->XY.SetXMax(51);
        TFDivisionProfile* d = OpenDivision(rp::cmFragment);
        QVERIFY(d);
        // Only the lines at 42.82 and 49.44 lie within the fragment; the first two, at 24.71 and
        // 34.93, are outside it.
        for (int k : {2, 3}) {
            add(d, lines[k]);
            // Row 0 is the position of the element that add has just selected, so the shift has to
            // follow add within the same turn of the loop.
            d->LB->setCurrentRow(0);
            d->SetRGModyIndex(3);
            d->SBSetParam->click();
        }
        d->TV->setCurrentItem(d->TV->topLevelItem(0));
        // The range from 41.5 to 51 holds 9.5 / 0.005 = 1900 steps, hence 1901 points with both
        // ends.
        d->SpinEdit1->setValue(1901);
        d->edx0->setText(QStringLiteral("41,5"));
        d->Edit2->setText(QStringLiteral("51"));
        d->Edit3->setText(QStringLiteral("0,005"));
        d->CB_title->setChecked(true);
        d->ACalc->trigger();
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
        main->MdiArea()->activeSubWindow()->showMaximized();
        QTest::qWait(200);
        QVERIFY(main->grab().save(out + QStringLiteral("/division.png")));
        d->PageControl1->setCurrentWidget(d->TSResults);
        QTest::qWait(100);
        QVERIFY(main->grab().save(out + QStringLiteral("/division_memo.png")));
        d->PageControl1->setCurrentWidget(d->TSOptions);
        QTest::qWait(100);
        QVERIFY(main->grab().save(out + QStringLiteral("/division_options.png")));
        d->PCSettings->setCurrentIndex(1);
        QTest::qWait(100);
        QVERIFY(d->PanelLeft->grab().save(out + QStringLiteral("/division_grid.png")));
    }
};

// The macro supplies main() and runs the slots. The .moc include is needed because a Q_OBJECT
// class is defined in a source file, not a header.
QTEST_MAIN(TestDivision)
#include "test_division.moc"
