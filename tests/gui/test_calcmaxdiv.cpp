// The decomposition window: controls and defaults, the hand-over by its command, the table
// commands with their messages, the calculation and its protocol, the graph with up to twelve
// lines, a line added by a right click, the table filled by the peak search, .tf4 save and
// load, and the failures that change nothing.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <cmath>
#include <memory>

#include "MainWindowTest.h"
#include "SamplePattern.h"
#include "ScriptedPrompts.h"
#include "UserTexts.h"
#include "core/common/FileUtil.h"
#include "core/common/Format.h"
#include "core/common/TextCodec.h"
#include "core/series/SeriesResult.h"
#include "gui/fitting/UCalcMaxDiv.h"
#include "gui/shell/Application.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/NumberFormat.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVComb.h"
#include "gui/widgets/KVRadioGroup.h"
#include "gui/widgets/KVStringGrid.h"

using rpgui::TFCalcMaxDiv;
using rpgui::TMainForm;

namespace {

// The fields stand in the order of the table's columns 1 to 3: position, intensity and width.
// FillLines passes them to ModelLine in the same order, so the brace lists in the tests, such as
// {40, 100, 0.5}, depend on it.
struct TLine {
    double p, i, w;
};

// The sum of lines of `shape` on [a, b] with step h, from the core's own line functions.
void FillLines(rp::TKV_GetXY& xy, const char* shape, const std::vector<TLine>& lines, double a,
               double b, double h, double background = 0) {
    rp::TDecomposeFit f;
    rp::TFitModel m;
    for (const TLine& l : lines) m.Lines.push_back(rp::ModelLine(shape, {l.p, l.i, l.w}));
    f.SetModel(m);
    // The step count is rounded, because the quotient of two doubles may fall just below the whole
    // number and truncation would lose the last point. For 38 … 42 with a step of 0.01 it is 400,
    // which gives 401 points.
    const int n = static_cast<int>(std::lround((b - a) / h));
    for (int i = 0; i <= n; ++i) {
        // Each x is computed from the index and not by adding h again and again, so the rounding
        // error does not build up along the profile.
        const double x = a + i * h;
        double y = background;
        // Line() counts from 1, unlike the vectors of lines in the tests.
        for (int k = 1; k <= static_cast<int>(lines.size()); ++k) y += f.Line(k).GetY_for_X(x);
        xy.AddXY(x, y);
    }
}

// Writes the lines into the window's table and sets M.
void SetTable(TFCalcMaxDiv* w, const std::vector<TLine>& lines) {
    // The count goes first because the spin box sizes the table; only then do the rows exist that
    // the loop writes. Columns after the third are left alone, so a shape with a mixing column
    // keeps blank cells there.
    w->SpinEdit2->setValue(static_cast<int>(lines.size()));
    for (size_t k = 0; k < lines.size(); ++k) {
        const int r = static_cast<int>(k) + 1;
        // Values enter the table with five decimals, so 35.65 becomes "35,65000". Tests that
        // compare cell texts rely on this form.
        w->SG->SetCell(1, r, rpgui::FormatFixed(lines[k].p, 5, 12));
        w->SG->SetCell(2, r, rpgui::FormatFixed(lines[k].i, 5, 12));
        w->SG->SetCell(3, r, rpgui::FormatFixed(lines[k].w, 5, 12));
    }
}

double Cell(TFCalcMaxDiv* w, int c, int r) {
    return w->SG->Cell(c, r).replace(',', '.').toDouble();
}

}  // namespace

// Most tests follow one path: fill a source array, open a window on it, choose the shape and the
// options, write starting lines with SetTable, trigger a command, then look at the table, the
// curves and the memo. An empty prompts->Calls() after a command shows that it ran without a
// message. Shape and method are chosen by the keys of their combo boxes, such as "koshi" and "lm".
class TestCalcMaxDiv : public MainWindowTest {
    Q_OBJECT
  public:
    TestCalcMaxDiv() : MainWindowTest(1400, 900) {}

  private:
    // The window receives its profile before it joins the main window. The mode defaults to
    // cmWhole, so the point counts expected in most tests follow from the whole source.
    TFCalcMaxDiv* NewWindow(rp::TKV_GetXY& source, int mode = rp::cmWhole) {
        auto* w = new TFCalcMaxDiv;
        w->AssignData(source, QStringLiteral("Профиль"), mode);
        main->AddChild(w);
        return w;
    }

  private slots:
    void controlsAndDefaults() {
        rp::TKV_GetXYBuffer src;
        // The default column width is measured on a fresh grid, so the bounds below hold whatever
        // the font or style of the machine.
        const int plainWidth = rpgui::TKVStringGrid().ColWidth(0);
        TFCalcMaxDiv* w = NewWindow(src);
        QCOMPARE(w->windowTitle(),
                 QStringLiteral("Разделение сложных профилей на составляющие — Профиль"));
        // The table: header, row 1, column 0 half as wide, editable.
        QCOMPARE(w->SG->ColCount(), 4);
        QCOMPARE(w->SG->RowCount(), 2);
        // Half as wide, unless its header needs more.
        QVERIFY(w->SG->ColWidth(0) >= plainWidth / 2);
        // The upper bound shows that the column was narrowed at all, even where the header keeps
        // it above one half.
        QVERIFY(w->SG->ColWidth(0) < plainWidth);
        QVERIFY(w->SG->Editing());
        const QStringList header = {"Линия№", "Положение", "Интенсив.", "Полуширина"};
        const QStringList row1 = {"1", "1,00", "2,00", "3,00"};
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(w->SG->Cell(c, 0), header[c]);
            QCOMPARE(w->SG->Cell(c, 1), row1[c]);
        }
        // The options as the user sees them, and the choices they start with.
        QCOMPARE(UserTexts(w->TSOptions),
                 (QStringList{"tab: Оптимизация",
                              "tab: Расчет",
                              "tab: Дополнительно",
                              "item: Без добавления максимумов",
                              "item: Последовательное уточнение",
                              "item: Вспышка  (все вдруг)",
                              "check: Равная полуширина",
                              "check: Симметричные профили",
                              "item: Гаусс",
                              "item: Коши",
                              "item: Коши^1.5 (промежуточный)",
                              "item: Коши^2 (модифицированный)",
                              "item: Пирсон VII",
                              "item: Псевдо-Фойгт",
                              "item: Гаусс асимметричный",
                              "item: Коши асимметричный",
                              "item: Коши^1.5 асимметричный",
                              "item: Коши^2 асимметричный",
                              "item: Пирсон VII асимметричный",
                              "item: Псевдо-Фойгт асимметричный",
                              "label: Форма линий",
                              "item: Нет",
                              "item: Постоянный",
                              "item: Линейный",
                              "item: Квадратичный",
                              "label: Фон",
                              "item: σ = 1",
                              "item: σ = √y",
                              "label: Веса",
                              "spin: 1",
                              "label: Максимумов",
                              "edit: 1",
                              "label: Полуширина",
                              "edit: 10",
                              "label: Интенсив.",
                              "spin: 2",
                              "label: Не более",
                              "group: При добавлении с графика, Интенсивность",
                              "radio: Выбирать, установленную по умолчанию",
                              "radio: Брать, исходя из текущего положения курсора",
                              "radio: Считывать с массива невязки",
                              "item: Хука-Дживса / равный шаг",
                              "item: Нелдера-Мида / равный шаг",
                              "item: Сопряженных направлений Пауэла",
                              "item: Левенберга-Марквардта",
                              "label: Метод",
                              "spin: 1000",
                              "label: Иттераций",
                              "edit: 1e-5",
                              "label: Шаг (мин.)",
                              "edit: 0,1",
                              "label: Шаг (нач.)",
                              "edit: 1e-8",
                              "label: Ошибка",
                              "group: Протокол расчета",
                              "radio: Не вести",
                              "radio: Краткий",
                              "radio: Детальный"}));
        // Every shape of the shape table is offered.
        QCOMPARE(w->KVLForm->Items().size(), static_cast<int>(rp::ShapeTable().size()));
        // These keys run parallel to the four method names shown in the options, from "opti" for
        // Hooke-Jeeves to "lm" for Levenberg-Marquardt. The other tests pass them to SetComboText.
        QCOMPARE(w->CBMO->Values(), (QStringList{"opti", "opti46", "opti108", "lm"}));
        QCOMPARE(w->CBMO->ComboText(), QStringLiteral("opti"));
        QCOMPARE(w->KVLForm->ComboText(), QStringLiteral("koshi15"));
        QCOMPARE(w->CBMC->ComboText(), QStringLiteral("0"));
        QVERIFY(!w->CBMC->isEnabled());
        QCOMPARE(w->rgprot->ItemIndex(), 0);
        QCOMPARE(w->RGADD->ItemIndex(), 2);
        for (QCheckBox* c : {w->CheckBox1, w->CheckBox2}) QVERIFY(!c->isEnabled());
        QVERIFY(w->CheckBox2->isChecked());
        QVERIFY(!w->CheckBox1->isChecked());
        QCOMPARE(w->CBFon->Values(), (QStringList{"none", "constant", "linear", "quadratic"}));
        QCOMPARE(w->CBFon->ComboText(), QStringLiteral("none"));
        // Commands and arrays.
        QCOMPARE(w->ACalc->text(), QStringLiteral("Расчет"));
        QCOMPARE(w->AADD->text(), QStringLiteral("Добавить"));
        QCOMPARE(w->ADel->text(), QStringLiteral("Удалить"));
        QCOMPARE(w->AFindPeaks->text(), QStringLiteral("Найти максимумы"));
        // The menu and the tool bar have to begin with the same five action objects in the same
        // order. Further actions may follow, since only the first five are compared.
        const QList<QAction*> commands = {w->ARefresh, w->ACalc, w->AADD, w->ADel, w->AFindPeaks};
        QCOMPARE(w->MenuMax->actions().mid(0, 5), commands);
        QCOMPARE(w->ToolBarTable->actions().mid(0, 5), commands);
        QCOMPARE(w->xy_dat.Caption(), std::string("Массив данных"));
        QCOMPARE(w->XY.Caption(), std::string("Модельный"));
        QCOMPARE(w->xy_er.Caption(), std::string("Невязка"));
        QCOMPARE(w->xyLines[11].Caption(), std::string("Линия №12"));
        QCOMPARE(w->SeriesDat.Title, std::string("Исходный"));
        QCOMPARE(w->SeriesDat.Color, 0x808000u);
        // A fresh window offers three arrays, although the curves of the lines already exist
        // (xyLines[11] above). Lines join the list when they are drawn, and the background when it
        // has been fitted.
        QCOMPARE(w->OfferedArrays(), (std::vector<rp::TKV_GetXY*>{&w->xy_dat, &w->XY, &w->xy_er}));
        QCOMPARE(w->Fit.opti46.Caption, std::string("Метод оптимизации Нелдера-Мида / равный шаг"));
    }

    void commandHandsOverTheChosenArray() {
        rp::TKV_GetXYBuffer src("Профиль");
        // The abscissas run from 30 to 39.5 in steps of 0.5. The limits 31.2 and 33.3 fall between
        // points, so the fragment holds 31.5, 32, 32.5 and 33: four points.
        for (int i = 0; i < 20; ++i) src.AddXY(30 + 0.5 * i, i);
        src.SetXMin(31.2);
        src.SetXMax(33.3);
        ChooseArray(src, rp::cmFragment, QStringLiteral("Профиль из окна"));
        rp::TKV_GetXYBuffer other;
        // A window is already open and active, so the check below can tell that the command made a
        // new one instead of filling this one.
        TFCalcMaxDiv* holder = NewWindow(other);
        main->Execute(QStringLiteral("ADiv"));
        QCOMPARE(askedPrompts, QStringList{QStringLiteral("Выбор массива для обработки")});
        auto* w = qobject_cast<TFCalcMaxDiv*>(main->ActiveChild());
        QVERIFY(w && w != holder);
        QCOMPARE(w->xy_dat.Count(), 4);  // 31.5 ... 33.0
        QCOMPARE(w->xy_dat.GetX(0), 31.5);
        // The hand-over fills the measured points and leaves the model curve empty, as nothing has
        // been calculated yet.
        QCOMPARE(w->XY.Count(), 0);
        QCOMPARE(w->Chart1->Title(), QStringLiteral("Профиль из окна"));
        // Each window is captioned with its array, a second one on the same array numbered, so
        // the window list and the array selection tell them apart.
        ChooseArray(src, rp::cmWhole, QStringLiteral("Профиль из окна"));
        main->Execute(QStringLiteral("ADiv"));
        QStringList titles;
        for (rpgui::TKVFormCommon* f : main->ChildForms()) titles << f->windowTitle();
        const QString t = QStringLiteral("Разделение сложных профилей на составляющие — ");
        QCOMPARE(titles,
                 (QStringList{t + "Профиль", t + "Профиль из окна", t + "Профиль из окна (2)"}));
    }

    void exactGaussianAndItsProtocol() {
        rp::TKV_GetXYBuffer src;
        FillLines(src, "gauss", {{40, 100, 0.5}}, 38, 42, 0.01);
        TFCalcMaxDiv* w = NewWindow(src);
        // The window starts with the shape "koshi15". Without this change the starting line would
        // not match the Gaussian data and the target would not be met at once.
        w->KVLForm->SetComboText(QStringLiteral("gauss"));
        SetTable(w, {{40, 100, 0.5}});
        // Item 1 is the short protocol. The default, item 0, keeps none, and the memo lines
        // compared below would be missing.
        w->rgprot->SetItemIndex(1);
        w->ACalc->trigger();
        QVERIFY2(prompts->Calls().isEmpty(), qPrintable(prompts->Texts().join('|')));
        const QStringList memo = w->Memo1->toPlainText().split('\n');
        QCOMPARE(memo[0], QStringLiteral("********  Метод оптимизации Хука-Дживса / равный шаг  "
                                         "********"));
        QCOMPARE(memo[1], QStringLiteral("  I=1  E=0,000000"));
        // Then the report: the statistics (two lines) and the line.
        QCOMPARE(memo.size(), 1 + w->Fit.opti.IterCount() + 3);
        QVERIFY(
            memo[1 + w->Fit.opti.IterCount()].startsWith(QStringLiteral("Метод Хука-Дживса: ")));
        QVERIFY(memo.back().startsWith(QStringLiteral("Линия №1: положение 40")));
        // The exact start stays: the target is below Min_Error at once.
        QCOMPARE(w->SG->Cell(1, 1), QStringLiteral("40,00000"));
        QCOMPARE(w->SG->Cell(2, 1), QStringLiteral("100,00000"));
        QCOMPARE(w->SG->Cell(3, 1), QStringLiteral("0,50000"));
        // The model has one point fewer than the data: 400 for the 401 points of the source. The
        // residual is expected to be exactly zero at index 100, because data and model come from
        // the same function with unchanged parameters.
        QCOMPARE(w->XY.Count(), src.Count() - 1);
        QCOMPARE(w->xy_er.GetY(100), 0.0);
    }

    void levenbergMarquardtWithABackground() {
        // Two pseudo-Voigt lines on a sloping background.
        rp::TKV_GetXYBuffer src;
        rp::TKV_GetXY_PVoigt a, b;
        a.SetWidth_LR(0.4);
        a.SetPosition(35.6);
        a.SetMultiplier(160);
        a.SetMixing(0.3);
        b.SetWidth_LR(0.3);
        b.SetPosition(36.3);
        b.SetMultiplier(260);
        b.SetMixing(0.6);
        for (int i = 0; i <= 150; ++i) {
            // 151 points from 34.5 to 37.5. The background falls from 80 by 5 for each unit, which
            // is the same as 252.5 − 5·x. The fit has to find these two numbers as a0 and a1.
            const double x = 34.5 + 0.02 * i;
            src.AddXY(x, a.GetY_for_X(x) + b.GetY_for_X(x) + 80 - 5 * (x - 34.5));
        }
        TFCalcMaxDiv* w = NewWindow(src);
        // The shape's columns: the mixing after the width, its cells empty (the default).
        w->KVLForm->SetComboText(QStringLiteral("pvoigt"));
        // Choosing the shape rebuilds the columns, so it comes before the table is filled. The
        // fourth parameter makes five columns with the number column.
        QCOMPARE(w->SG->ColCount(), 5);
        QCOMPARE(w->SG->Cell(4, 0), QStringLiteral("Доля Коши"));
        SetTable(w, {{35.65, 140, 0.5}, {36.25, 230, 0.35}});
        w->CBMO->SetComboText(QStringLiteral("lm"));
        w->CBFon->SetComboText(QStringLiteral("linear"));
        w->ACalc->trigger();
        QVERIFY2(prompts->Calls().isEmpty(), qPrintable(prompts->Texts().join('|')));
        // The header, two lines and the background row make four rows. The background row has a
        // text instead of a number in column 0 and holds a0 in column 1 and a1 in column 2.
        QCOMPARE(w->SG->RowCount(), 4);
        QCOMPARE(w->SG->Cell(0, 3), QStringLiteral("Фон"));
        QVERIFY(std::fabs(Cell(w, 2, 3) + 5) < 1e-4);                // a1
        QVERIFY(std::fabs(Cell(w, 1, 3) - (80 + 5 * 34.5)) < 1e-2);  // a0
        QVERIFY(std::fabs(Cell(w, 4, 2) - 0.6) < 1e-4);              // the mixing of line 2
        const QStringList memo = w->Memo1->toPlainText().split('\n');
        QCOMPARE(memo[0], QStringLiteral("********  Метод Левенберга-Марквардта  ********"));
        QVERIFY(memo.back().startsWith(QStringLiteral("Фон: a0 = ")));
        // The background is drawn and offered for processing; the lines sit on it.
        QCOMPARE(w->xy_fon.Count(), src.Count());
        // Exp_List_Enable is the flag by which a curve takes part in the selection of arrays.
        QVERIFY(w->xy_fon.Exp_List_Enable);
        QVERIFY(std::fabs(w->xy_fon.GetY(0) - 80) < 1e-3);
        QVERIFY(std::fabs(w->xyLines[0].GetY(0) - (80 + a.GetY_for_X(34.5))) < 1e-3);

        // Another line goes before the background row; the saved table holds the lines only.
        w->AADD->trigger();
        // The header, three lines and the background row. The new line takes row 3, which moves
        // the background row to row 4.
        QCOMPARE(w->SG->RowCount(), 5);
        QCOMPARE(w->SG->Cell(0, 3), QStringLiteral("3"));
        QCOMPARE(w->SG->Cell(0, 4), QStringLiteral("Фон"));
        const QString file = Path(QStringLiteral("lines.tf4"));
        prompts->QueueFile(file);
        w->ATSave->trigger();
        const std::string bytes = rp::ReadWholeFile(file.toStdString());
        // A break stands before each line of the table and none after the last, so three breaks
        // mean three lines. A saved background row would make a fourth.
        QCOMPARE(std::count(bytes.begin(), bytes.end(), '\n'), 3L);  // the title, then 3 lines
        // Without a background the next calculation drops the row.
        w->CBFon->SetComboText(QStringLiteral("none"));
        w->CBMO->SetComboText(QStringLiteral("lm"));
        // This also removes the line added above, so the fit starts from the two fitted ones.
        // After it the table is the header and two lines, and the background curve is empty.
        w->SpinEdit2->setValue(2);
        w->ACalc->trigger();
        QCOMPARE(w->SG->RowCount(), 3);
        QCOMPARE(w->xy_fon.Count(), 0);
    }

    void calculationRefinesOverlappingLines() {
        const std::vector<TLine> truth = {{35.6, 160, 0.4}, {36.3, 260, 0.3}, {36.6, 140, 0.3}};
        rp::TKV_GetXYBuffer src;
        FillLines(src, "koshi", truth, 34.5, 37.5, 0.02);
        TFCalcMaxDiv* w = NewWindow(src);
        w->KVLForm->SetComboText(QStringLiteral("koshi"));
        // The start is off by 0.05 in position and by 11 to 15 % in intensity, close enough for
        // the search to keep each line at its own maximum although the last two are only 0.3
        // apart.
        SetTable(w, {{35.65, 140, 0.5}, {36.25, 230, 0.35}, {36.65, 120, 0.25}});
        w->Edit5->setText(QStringLiteral("0,01"));
        // The iteration limit is raised from its default of 1000, and the starting step is made
        // smaller above, because three overlapping lines leave nine parameters to settle.
        w->SpinEdit1->setValue(8000);
        w->ACalc->trigger();
        QVERIFY2(prompts->Calls().isEmpty(), qPrintable(prompts->Texts().join('|')));
        for (int k = 0; k < 3; ++k) {
            // The table row is k + 1, as row 0 is the header. Position is held to 0.01, and
            // intensity to 3 % of the true value, which is 4.8 for the first line.
            QVERIFY2(std::fabs(Cell(w, 1, k + 1) - truth[k].p) < 0.01,
                     qPrintable(w->SG->Cell(1, k + 1)));
            QVERIFY2(std::fabs(Cell(w, 2, k + 1) - truth[k].i) < 0.03 * truth[k].i,
                     qPrintable(w->SG->Cell(2, k + 1)));
        }
        // The graph follows the fitted table: a small residual everywhere.
        double worst = 0;
        for (int i = 0; i < w->xy_er.Count(); ++i)
            worst = std::max(worst, std::fabs(w->xy_er.GetY(i)));
        QVERIFY2(worst < 5, qPrintable(QString::number(worst)));
        // The three basic arrays and one curve for each of the three lines.
        QCOMPARE(w->OfferedArrays().size(), size_t(3 + 3));
    }

    // Twelve lines are the window's first size; the table and the curves grow beyond it.
    void linesBeyondTwelve() {
        rp::TKV_GetXYBuffer src;
        std::vector<TLine> lines;
        // Positions 21, 23 … 47 and intensities 50, 60 … 180. A spacing of 2 against a width of
        // 0.6 keeps the fourteen maxima apart.
        for (int k = 0; k < 14; ++k) lines.push_back({21.0 + 2 * k, 50.0 + 10 * k, 0.6});
        FillLines(src, "koshi15", lines, 20, 49, 0.05);
        TFCalcMaxDiv* w = NewWindow(src);
        QCOMPARE(w->OfferedArrays().size(), size_t(3));
        for (int m = 2; m <= 13; ++m) {
            // The window starts with one line, so twelve additions reach thirteen. A new row
            // repeats the position of the row before it and takes intensity 10 and width 1, the
            // texts shown as defaults in the options.
            w->AADD->trigger();
            QCOMPARE(w->LineCount(), m);
            QCOMPARE(w->SG->RowCount(), m + 1);
            QCOMPARE(w->SG->Cell(0, m), QString::number(m));
            QCOMPARE(w->SG->Cell(1, m), w->SG->Cell(1, m - 1));
            QCOMPARE(w->SG->Cell(2, m), QStringLiteral("10"));
            QCOMPARE(w->SG->Cell(3, m), QStringLiteral("1"));
        }
        QVERIFY2(prompts->Calls().isEmpty(), qPrintable(prompts->Texts().join('|')));
        // A right click adds the fourteenth.
        rpgui::TChartMouse m;
        m.x = 47;
        m.y = 10;
        m.button = Qt::RightButton;
        w->Chart1MouseDown(m);
        QCOMPARE(w->LineCount(), 14);
        QVERIFY(prompts->Calls().isEmpty());

        SetTable(w, lines);
        w->ARefresh->trigger();
        QVERIFY(prompts->Calls().isEmpty());
        QCOMPARE(w->xyLines.size(), size_t(14));
        for (int k = 0; k < 14; ++k) {
            // A line's curve is drawn ten times finer than the data. The source has 581 points,
            // hence 580 intervals and 5800 points for each curve.
            QCOMPARE(w->xyLines[k].Count(), 10 * (src.Count() - 1));
            QVERIFY(w->SeriesLines[k].ShowInLegend);
            QVERIFY(w->xyLines[k].Exp_List_Enable);
        }
        QCOMPARE(w->xyLines[13].Caption(), std::string("Линия №14"));
        w->Chart1->Repaint();
        // Points, model, residual and the fourteen lines.
        QCOMPARE(w->Chart1->LegendTexts().size(), 17);
        // Three basic arrays and fourteen lines, matching the seventeen entries of the legend. No
        // background was chosen, so it adds none.
        QCOMPARE(w->OfferedArrays().size(), size_t(17));
        // Pictures are written only when the variable names a directory. An ordinary run leaves it
        // unset and skips the wait and the file.
        const QString shots = qEnvironmentVariable("RPROFILE_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            w->parentWidget()->showMaximized();
            QTest::qWait(200);
            QVERIFY(w->grab().save(shots + QStringLiteral("/calcmaxdiv_14_lines.png")));
        }
        w->ACalc->trigger();
        QVERIFY2(prompts->Calls().isEmpty(), qPrintable(prompts->Texts().join('|')));
        QCOMPARE(w->SG->RowCount(), 15);
        // Fewer lines: the rest leave the legend and the selection list.
        w->SpinEdit2->setValue(2);
        QCOMPARE(w->SG->RowCount(), 3);
        // The spin box cuts the table at once, but the curves follow with this redraw, so the
        // checks on legend and arrays come after it.
        w->ARefresh->trigger();
        QVERIFY(w->SeriesLines[1].ShowInLegend);
        QVERIFY(!w->SeriesLines[2].ShowInLegend);
        QVERIFY(!w->SeriesLines[13].ShowInLegend);
        // The curves of dropped lines are emptied while their objects stay in the vector. That is
        // why index 13 can still be read when two lines are left.
        QCOMPARE(w->xyLines[2].Count(), 0);
        QCOMPARE(w->xyLines[13].Count(), 0);
        QCOMPARE(w->OfferedArrays().size(), size_t(5));
    }

    void deleteLines() {
        rp::TKV_GetXYBuffer src;
        TFCalcMaxDiv* w = NewWindow(src);
        w->SG->SetCurrentCell(1, 1);
        // The last line cannot be deleted: the command answers with the notice instead.
        w->ADel->trigger();  // the only line
        QCOMPARE(prompts->Texts(), QStringList{QStringLiteral("Не могу удалить!")});
        prompts->Clear();
        SetTable(w, {{30, 1, 1}, {31, 2, 1}, {32, 3, 1}});
        w->SG->SetCurrentCell(2, 2);
        // Removing row 2 moves the line at 32 up into it and numbers it again, so column 0 reads
        // "2" and not "3".
        w->ADel->trigger();
        QVERIFY(prompts->Calls().isEmpty());
        QCOMPARE(w->LineCount(), 2);
        QCOMPARE(w->SG->RowCount(), 3);
        QCOMPARE(w->SG->Cell(0, 2), QStringLiteral("2"));
        QCOMPARE(w->SG->Cell(1, 2), QStringLiteral("32,00000"));
        w->SG->clearSelection();
        // Selection and current item are both cleared, so the table points to no row. Two lines
        // are left at this moment, so the refusal comes from the missing row and not from the rule
        // about the last line.
        w->SG->setCurrentItem(nullptr);
        w->ADel->trigger();  // no row selected
        QCOMPARE(prompts->Texts(), QStringList{QStringLiteral("Не могу удалить!")});
    }

    void rightClickAddsALine_data() {
        QTest::addColumn<int>("rule");
        QTest::addColumn<double>("intensity");
        // The three rules give three different numbers for the same click: the option's default of
        // 10, the cursor's ordinate of 75.5, and the residual of 200.
        QTest::newRow("default") << 0 << 10.0;
        QTest::newRow("cursor") << 1 << 75.5;
        QTest::newRow("residual") << 2 << 200.0;  // the residual at 36.3: data minus line 1
    }
    void rightClickAddsALine() {
        QFETCH(int, rule);
        QFETCH(double, intensity);
        rp::TKV_GetXYBuffer src;
        // The second maximum at 36.3 is also a point of the source, as 34 + 115·0.02 = 36.3, so
        // the residual there can be read at the peak itself.
        FillLines(src, "koshi15", {{35.6, 100, 0.3}, {36.3, 200, 0.3}}, 34, 38, 0.02);
        TFCalcMaxDiv* w = NewWindow(src);
        SetTable(w, {{35.6, 100, 0.3}});
        w->ARefresh->trigger();
        w->RGADD->SetItemIndex(rule);
        rpgui::TChartMouse m;
        m.x = 36.3;
        m.y = 75.5;
        m.button = Qt::RightButton;
        w->Chart1MouseDown(m);
        QVERIFY2(prompts->Calls().isEmpty(), qPrintable(prompts->Texts().join('|')));
        QCOMPARE(w->LineCount(), 2);
        // The position comes from the click and is written with five decimals. The width stays the
        // default text "1" under all three rules.
        QCOMPARE(w->SG->Cell(1, 2), QStringLiteral("36,30000"));
        QVERIFY2(std::fabs(Cell(w, 2, 2) - intensity) < 1e-3, qPrintable(w->SG->Cell(2, 2)));
        QCOMPARE(w->SG->Cell(3, 2), QStringLiteral("1"));
        // The graph shows the new line at once.
        QCOMPARE(w->xyLines[1].Count(), 10 * (src.Count() - 1));
        // A large intensity shows whole: its column widens to it.
        m.y = -73315.1123;
        w->RGADD->SetItemIndex(1);
        w->Chart1MouseDown(m);
        // A negative ordinate is taken as it is. The expected cell keeps the whole part, -73315,
        // and shows zeros for the decimals in place of .1123.
        QCOMPARE(w->SG->Cell(2, 3), QStringLiteral("-73315,00000"));
        // The cast reaches the function through QAbstractItemView, where it is public; QTableView
        // declares its override as protected.
        QVERIFY(w->SG->ColWidth(2) >= static_cast<QAbstractItemView*>(w->SG)->sizeHintForColumn(2));
    }

    void tableFiles() {
        rp::TKV_GetXYBuffer src;
        TFCalcMaxDiv* w = NewWindow(src);
        SetTable(w, {{35.6, 400, 0.3}, {36.3, 250, 0.25}, {38.9, 190, 0.35}});
        const QString file = Path(QStringLiteral("lines.tf4"));
        prompts->QueueFile(file);
        w->ATSave->trigger();
        QVERIFY2(prompts->CallsOf(ScriptedPrompts::CallKind::Message).isEmpty(),
                 qPrintable(prompts->Texts().join('|')));
        const std::string bytes = rp::ReadWholeFile(QFile::encodeName(file).toStdString());
        // The title, then three numbers per line in exponential 23, no header, no numbers.
        QCOMPARE(QString::fromStdString(bytes.substr(bytes.find("\r\n"))),
                 QStringLiteral("\r\n  3.56000000000000E+0001  4.00000000000000E+0002"
                                "  3.00000000000000E-0001"
                                "\r\n  3.63000000000000E+0001  2.50000000000000E+0002"
                                "  2.50000000000000E-0001"
                                "\r\n  3.89000000000000E+0001  1.90000000000000E+0002"
                                "  3.50000000000000E-0001"));

        // Loading keeps at most "Не более" lines.
        TFCalcMaxDiv* v = NewWindow(src);
        // The limit starts at 2, so the file of three lines gives two here. After the limit is
        // raised to 12 below, the same file gives all three.
        QCOMPARE(v->SpinEdit3->value(), 2);
        prompts->Clear();
        prompts->QueueFile(file);
        v->ATLoad->trigger();
        QVERIFY(prompts->CallsOf(ScriptedPrompts::CallKind::Message).isEmpty());
        QCOMPARE(v->LineCount(), 2);
        QCOMPARE(v->SG->RowCount(), 3);
        QCOMPARE(v->SG->Cell(0, 2), QStringLiteral("2"));
        // Loaded numbers carry six decimals, while SetTable and the fit write five, so the
        // expected text shows that the cell came from the file.
        QCOMPARE(v->SG->Cell(1, 2), QStringLiteral("36,300000"));
        QCOMPARE(v->SG->Cell(0, 0), QStringLiteral("Линия№"));
        v->SpinEdit3->setValue(12);
        prompts->QueueFile(file);
        v->ATLoad->trigger();
        QCOMPARE(v->LineCount(), 3);
        QCOMPARE(v->SG->Cell(3, 3), QStringLiteral("0,350000"));

        // Tables of shapes with other columns load one line a row: a pseudo-Voigt table (its
        // mixing a fourth number) into a window of three, and that table of three into a
        // window showing the pseudo-Voigt's columns (the mixing blank: its default).
        TFCalcMaxDiv* pv = NewWindow(src);
        pv->KVLForm->SetComboText(QStringLiteral("pvoigt"));
        SetTable(pv, {{35.6, 400, 0.3}, {36.3, 250, 0.25}});
        // The mixing is written by hand, because SetTable fills three columns. The two values
        // differ so that row 2 can be told from row 1 after loading.
        pv->SG->SetCell(4, 1, QStringLiteral("0,2"));
        pv->SG->SetCell(4, 2, QStringLiteral("0,7"));
        const QString pvFile = Path(QStringLiteral("pv.tf4"));
        prompts->QueueFile(pvFile);
        pv->ATSave->trigger();
        struct Load {
            QString file, shape;
            int columns;
            QString mixing2;
        } loads[] = {{pvFile, QStringLiteral("koshi15"), 4, QString()},
                     {file, QStringLiteral("pvoigt"), 5, QString()},
                     {pvFile, QStringLiteral("pvoigt"), 5, QStringLiteral("0,700000")}};
        for (const Load& l : loads) {
            TFCalcMaxDiv* u = NewWindow(src);
            // The shape is set first because it decides the columns. Loading must not change them,
            // whatever the number of values in a line of the file.
            u->KVLForm->SetComboText(l.shape);
            u->SpinEdit3->setValue(12);
            prompts->Clear();
            prompts->QueueFile(l.file);
            u->ATLoad->trigger();
            QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join('|')));
            QCOMPARE(u->SG->ColCount(), l.columns);
            QCOMPARE(u->SG->Cell(1, 1), QStringLiteral("35,600000"));
            QCOMPARE(u->SG->Cell(1, 2), QStringLiteral("36,300000"));
            QCOMPARE(u->SG->Cell(3, 2), QStringLiteral("0,250000"));
            if (l.columns > 4) QCOMPARE(u->SG->Cell(4, 2), l.mixing2);
        }

        // A file without lines leaves the table as it was.
        const QString none = Path(QStringLiteral("none.tf4"));
        {
            // The inner block ends the life of the QFile, which closes it and writes its buffer
            // out before the load opens the same path.
            QFile f(none);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("only a title");
        }
        prompts->Clear();
        prompts->QueueFile(none);
        v->ATLoad->trigger();
        QCOMPARE(prompts->Texts(),
                 QStringList{QStringLiteral("В файле нет ни одной строки таблички")});
        // This window still holds the three lines from its second load, so an unchanged count of 3
        // shows that the refused file touched nothing.
        QCOMPARE(v->LineCount(), 3);
        QCOMPARE(v->SG->RowCount(), 4);

        // A file larger than a table of lines may be (16 MB) is refused before it is read.
        const QString big = Path(QStringLiteral("big.tf4"));
        {
            QFile f(big);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const QByteArray row(" 35.6 400 0.3\r\n");
            // A row is 15 bytes. 16 MB is 16777216 bytes, and 16777216 / 15 gives 1118481 whole
            // rows; one more makes 16777230 bytes, and the title line adds 9. The file is
            // therefore just over the limit, by 23 bytes.
            f.write("a title\r\n" + row.repeated((16 << 20) / row.size() + 1));
        }
        prompts->Clear();
        prompts->QueueFile(big);
        v->ATLoad->trigger();
        QCOMPARE(prompts->Texts(),
                 QStringList{QStringLiteral("Файл \"%1\" слишком велик").arg(big)});
        QCOMPARE(v->LineCount(), 3);
        QCOMPARE(v->SG->Cell(1, 2), QStringLiteral("36,300000"));
    }

    void failuresChangeNothing() {
        // Ordinates all zero: nothing to fit.
        rp::TKV_GetXYBuffer zeros({1, 2, 3, 4}, {0, 0, 0, 0});
        TFCalcMaxDiv* w = NewWindow(zeros);
        SetTable(w, {{2, 1, 1}});
        w->ACalc->trigger();
        QCOMPARE(prompts->Texts().size(), 1);
        QVERIFY(prompts->Texts()[0].contains(QStringLiteral("разделять нечего")));
        QCOMPARE(w->SG->Cell(1, 1), QStringLiteral("2,00000"));
        // An empty memo shows that the refusal comes before the protocol's heading is written, and
        // an empty XY that no model was drawn.
        QVERIFY(w->Memo1->toPlainText().isEmpty());
        QCOMPARE(w->XY.Count(), 0);

        // A cell that is not a number: the conversion error, nothing fitted.
        prompts->Clear();
        rp::TKV_GetXYBuffer src;
        FillLines(src, "koshi15", {{35.6, 100, 0.3}}, 34, 38, 0.02);
        TFCalcMaxDiv* v = NewWindow(src);
        // Column 2 of row 1 is the intensity of the only line. The message has to quote the text
        // as it stands in the cell.
        v->SG->SetCell(2, 1, QStringLiteral("сто"));
        v->ACalc->trigger();
        QCOMPARE(prompts->Texts(),
                 QStringList{QStringLiteral("'сто' is not a valid floating point value")});
        QVERIFY(v->Memo1->toPlainText().isEmpty());
        // The iteration counter still at 0 shows that the table is read, and fails, before the
        // optimizer starts.
        QCOMPARE(v->Fit.opti.IterCount(), 0);

        // A step that is not a number.
        prompts->Clear();
        // The cell is made readable again, so the step is the one bad input left and the message
        // below can only come from it.
        v->SG->SetCell(2, 1, QStringLiteral("100"));
        v->Edit5->setText(QStringLiteral("шаг"));
        v->ACalc->trigger();
        QCOMPARE(prompts->Texts(),
                 QStringList{QStringLiteral("'шаг' is not a valid floating point value")});
        QVERIFY(v->Memo1->toPlainText().isEmpty());
    }

    // The table shows five decimals; the next calculation starts from every digit of the last.
    void theTableKeepsTheFittedNumbers() {
        rp::TKV_GetXYBuffer src;
        FillLines(src, "pvoigt", {{35.6, 160, 0.4}, {36.3, 260, 0.3}}, 34.5, 37.5, 0.02, 40);
        // The added ripple has an amplitude of 0.37 and keeps the fit from ending on the round
        // numbers of the source. The fitted values then have digits beyond the five that a cell
        // can show.
        for (int i = 0; i < src.Count(); ++i) src.SetY(i, src.GetY(i) + 0.37 * std::sin(7.0 * i));
        TFCalcMaxDiv* w = NewWindow(src);
        w->KVLForm->SetComboText(QStringLiteral("pvoigt"));
        w->CBMO->SetComboText(QStringLiteral("lm"));
        w->CBFon->SetComboText(QStringLiteral("constant"));
        SetTable(w, {{35.65, 140, 0.5}, {36.25, 230, 0.35}});
        w->ACalc->trigger();
        QVERIFY2(prompts->Calls().isEmpty(), qPrintable(prompts->Texts().join('|')));
        QVERIFY(w->LastResult().has_value());
        // The result is copied, since it is compared after the table has been read again and then
        // edited.
        const rp::TFitModel fitted = w->LastResult()->Model;
        // Without this difference the test would prove nothing: the exact values could then have
        // been read from the cells themselves.
        QVERIFY(fitted.Lines[0].Value(0) != Cell(w, 1, 1));  // the cell is rounded
        // TableModel has to give back the stored numbers behind the cells, for the lines as well
        // as the background, and not the rounded texts.
        const rp::TFitModel again = w->TableModel();
        for (size_t k = 0; k < 2; ++k)
            QCOMPARE(rp::LineValues(again.Lines[k]), rp::LineValues(fitted.Lines[k]));
        QCOMPARE(rp::BackgroundValues(again), rp::BackgroundValues(fitted));
        // An edited cell says what it says.
        w->SG->SetCell(2, 2, QStringLiteral("250"));
        // Table column c matches Value(c − 1). The edited intensity is read from its text, while
        // the position in the same row keeps its full digits, so an edit replaces one number and
        // not the row.
        QCOMPARE(w->TableModel().Lines[1].Value(1), 250.0);
        QCOMPARE(w->TableModel().Lines[1].Value(0), fitted.Lines[1].Value(0));
    }

    // A fit whose end point cannot stand (here a table whose first column is the line number:
    // the line starts at 2θ = 1, 66 000° wide) is reported; table and curves stay.
    void aFailedFitChangesNothing() {
        rp::TKV_GetXYBuffer src;
        QVERIFY(LoadColumns(QStringLiteral(RPROFILE_TEST_DATA "/fitting/nacl01_23_26.dat"), src, 0,
                            100));
        TFCalcMaxDiv* w = NewWindow(src);
        SetTable(w, {{1, 24.71, 66000}});
        // The curves are drawn once before the fit, so that there is a cell and a curve point to
        // compare with after the failure.
        w->ARefresh->trigger();
        const QString before = w->SG->Cell(1, 1);
        const double curve = w->xyLines[0].GetY(5);
        w->CBMO->SetComboText(QStringLiteral("lm"));
        w->ACalc->trigger();
        QCOMPARE(prompts->Texts().size(), 1);
        QVERIFY2(prompts->Texts()[0].startsWith(QStringLiteral("Подгонка не удалась: Подгонка ")),
                 qPrintable(prompts->Texts()[0]));
        // The failure is written to the memo as well as shown, unlike the input errors in
        // failuresChangeNothing, which leave the memo empty.
        QVERIFY(w->Memo1->toPlainText().contains(QStringLiteral("Подгонка не удалась")));
        QCOMPARE(w->SG->Cell(1, 1), before);
        QCOMPARE(w->xyLines[0].GetY(5), curve);
        QVERIFY(!w->LastResult().has_value());
        // The fit object has to hold the starting line again and not the end point that was
        // rejected, or a later redraw would show something other than the table.
        QCOMPARE(w->Fit.Line(1).Position(), 1.0);
        // Nothing to save from it.
        prompts->Clear();
        // No result exists after a failed fit, so the command answers with a notice and does not
        // write a table of the start values.
        w->AMSave->trigger();
        QCOMPARE(
            prompts->Texts(),
            QStringList{QStringLiteral("Нет результатов разделения: сначала выполните расчет")});
    }

    // "Сохранить результаты": the last fit as a .tf4 table of results and as a CSV file, with
    // the standard errors, through the save dialog.
    void saveResults() {
        rp::TKV_GetXYBuffer src;
        QVERIFY(LoadColumns(QStringLiteral(RPROFILE_TEST_DATA "/fitting/SiC_Zn_34.5_45.dat"), src,
                            42, 44.5));
        TFCalcMaxDiv* w = NewWindow(src);
        w->KVLForm->SetComboText(QStringLiteral("koshi"));
        w->CBMO->SetComboText(QStringLiteral("lm"));
        w->CBFon->SetComboText(QStringLiteral("linear"));
        SetTable(w, {{42.9, 60, 1.0}, {43.2, 800, 0.25}});
        w->ACalc->trigger();
        QVERIFY2(prompts->Calls().isEmpty(), qPrintable(prompts->Texts().join('|')));
        // A copy of the last result serves as the reference for both files written below.
        const rp::TDecomposeResult r = *w->LastResult();

        const QString table = Path(QStringLiteral("results.tf4"));
        prompts->QueueFile(table);
        w->AMSave->trigger();
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::Message).size(), 0);
        // The caption, the header, then per line its numbers each followed by its error.
        const QStringList text =
            QString::fromStdString(rp::Cp1251ToUtf8(rp::ReadWholeFile(table.toStdString())))
                .split(QStringLiteral("\r\n"));
        // The caption, the header, two lines, the background and four lines of statistics: nine in
        // all. The break stands between lines, so splitting gives no empty part at the end.
        QCOMPARE(text.size(), 1 + 1 + 2 + 1 + 4);
        QVERIFY2(text[1].startsWith(QStringLiteral(" Линия№ Положение ± Высота ± FWHM ±")),
                 qPrintable(text[1]));
        // The text form expected in the .tf4 table: fifteen significant digits with a decimal
        // point, where the window itself shows a comma.
        const auto full = [](double v) {
            return QString::fromStdString(rp::FormatGeneral(v, '.', 15));
        };
        // text[2] is the first line and text[3] the second, whose number in the table is 2 but
        // whose index in the result is 1. Each value is followed directly by its standard error.
        QVERIFY2(text[3].startsWith(QStringLiteral(" 2 ") + full(r.Lines[1].Position) +
                                    QLatin1Char(' ') + full(r.Lines[1].SigmaPosition)),
                 qPrintable(text[3]));
        QVERIFY(text[4].startsWith(QStringLiteral(" Фон ") + full(r.Background[0])));
        QCOMPARE(text[5].trimmed(), QStringLiteral("WSSR ") + full(r.Stats.WSSR));

        // A CSV file: one row of a series table (twelve significant digits).
        const QString csv = Path(QStringLiteral("results.csv"));
        // The second argument picks the second filter, so the same command now writes CSV instead
        // of the .tf4 table.
        prompts->QueueFile(csv, 2);
        w->AMSave->trigger();
        const std::vector<rp::TSeriesRow> rows =
            rp::ReadSeriesCsv(rp::ReadWholeFile(csv.toStdString()), "results.csv");
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].Lines.size(), size_t(2));
        QCOMPARE(rows[0].Status, rp::TPatternStatus::Good);
        // The file has twelve significant digits, so values read back are compared with a relative
        // tolerance of 1e-11 and not for equality.
        const auto near = [](double a, double b) {
            return std::fabs(a - b) <= 1e-11 * std::fabs(b);
        };
        QVERIFY(near(rows[0].Lines[1].Position, r.Lines[1].Position));
        QVERIFY(near(rows[0].Lines[1].SigmaArea, r.Lines[1].SigmaArea));
        // Index 1 is the slope of the linear background, so the check covers a background term
        // after the first one too.
        QVERIFY(near(rows[0].SigmaBackground[1], r.SigmaBackground[1]));
        QVERIFY(near(rows[0].Wssr, r.Stats.WSSR));
    }

    void commandsReadAnEditInProgress() {
        rp::TKV_GetXYBuffer src({30, 31, 32}, {5, 70, 9});
        TFCalcMaxDiv* w = NewWindow(src);
        w->parentWidget()->show();
        // Keyboard input needs a window that is really on the screen, so the test waits for it
        // before giving the table the focus.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        SetTable(w, {{31, 60, 1}});
        w->SG->setFocus();
        w->SG->editItem(w->SG->item(0, 2));  // row 1, column 2 (the header row is not an item)
        // While a cell is edited, the focus is in the editor widget that the view opened. Getting
        // the table itself back would mean that no editor is open, and the keys would go to the
        // wrong place.
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != w->SG);
        // Select all first, so that the typed digits replace the old "60,00000" instead of joining
        // it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("44"));
        w->ARefresh->trigger();  // a tool button does not take the focus
        QVERIFY(prompts->Calls().isEmpty());
        // No Enter was pressed, so the command itself must take the open edit into the cell before
        // it reads the table. The next check shows that the model received 44 too.
        QCOMPARE(w->SG->Cell(2, 1), QStringLiteral("44"));
        QCOMPARE(w->Fit.Line(1).Multiplier(), 44.0);
    }

    void readOutOverTheMeasuredPoints() {
        rp::TKV_GetXYBuffer src({30, 31, 32}, {5, 70, 9});
        TFCalcMaxDiv* w = NewWindow(src);
        SetTable(w, {{31, 60, 1}});
        w->ARefresh->trigger();
        rpgui::TChartMouse m;
        m.inPlot = true;
        m.x = 31.2;
        m.y = 40;
        // The cursor at 31.2 is nearest to the measured point at 31, so N=1 and Y=70. The model is
        // read at that point, the top of the line, and gives its full intensity of 60.
        w->Chart1MouseMove(m);
        QVERIFY2(
            w->Chart1->Hint().endsWith(QStringLiteral("  N=1  X=31,0000  Y=70,0000  Модельный=60")),
            qPrintable(w->Chart1->Hint()));
        m.x = 32;  // the last point has no model value
        // The model has one point fewer than the data, two here, so index 2 is past its end and 0
        // is shown.
        w->Chart1MouseMove(m);
        QVERIFY2(
            w->Chart1->Hint().endsWith(QStringLiteral("  N=2  X=32,0000  Y=9,0000  Модельный=0")),
            qPrintable(w->Chart1->Hint()));
    }

    void graphOfShortProfiles() {
        for (int n : {0, 1}) {
            rp::TKV_GetXYBuffer src;
            if (n == 1) src.AddXY(10, 7);
            TFCalcMaxDiv* w = NewWindow(src);
            SetTable(w, {{10, 5, 1}});
            w->ARefresh->trigger();
            QVERIFY(prompts->Calls().isEmpty());
            // With no point or one, the model has as many points as the data. The rule of one
            // point fewer, and of ten curve points for each interval, would give nothing for a
            // single point.
            QCOMPARE(w->XY.Count(), n);
            QCOMPARE(w->xy_er.Count(), n);
            QCOMPARE(w->xyLines[0].Count(), n);
            // The residual is data minus model: 7 − 5 = 2, as the only point lies at the top of
            // the line.
            if (n == 1) QCOMPARE(w->xy_er.GetY(0), 2.0);
        }
    }

    // "Найти максимумы": one line a maximum of the part of the profile the chart shows, more
    // than the window's first twelve; nothing found leaves the table as it was.
    void findPeaksFillsTheTable() {
        std::vector<TLine> truth;
        // Positions run from 25 to 88 in steps of 4.5, and the intensities repeat 100, 137, 174,
        // 211, 248. Fifteen lines are more than the window's first twelve, so the search has to
        // make the table and the curves grow.
        for (int k = 0; k < 15; ++k) truth.push_back({25 + 4.5 * k, 100.0 + 37 * (k % 5), 0.3});
        rp::TKV_GetXYBuffer src;
        FillLines(src, "gauss", truth, 20, 95, 0.02, 10);
        TFCalcMaxDiv* w = NewWindow(src);
        w->CBFon->SetComboText(QStringLiteral("linear"));
        w->AFindPeaks->trigger();
        QVERIFY2(prompts->Calls().isEmpty(), qPrintable(prompts->Texts().join('|')));
        QCOMPARE(w->LineCount(), 15);
        QVERIFY(w->xyLines.size() >= 15);
        for (int k = 0; k < 15; ++k) {
            const TLine& t = truth[static_cast<size_t>(k)];
            QVERIFY2(std::fabs(Cell(w, 1, k + 1) - t.p) < 0.01, qPrintable(w->SG->Cell(1, k + 1)));
            // Intensity and width are compared as ratios, since the heights differ by more than a
            // factor of two: 5 % for the intensity and 10 % for the width.
            QVERIFY2(std::fabs(Cell(w, 2, k + 1) / t.i - 1) < 0.05,
                     qPrintable(w->SG->Cell(2, k + 1)));
            QVERIFY2(std::fabs(Cell(w, 3, k + 1) / t.w - 1) < 0.1,
                     qPrintable(w->SG->Cell(3, k + 1)));
        }
        // Row 16 follows the fifteen lines. The search fills the background row too, because a
        // linear background was chosen.
        QCOMPARE(w->SG->Cell(0, 16), QStringLiteral("Фон"));
        QVERIFY(w->Memo1->toPlainText().contains(
            QStringLiteral("Найдено максимумов: 15 (20,00 – 95,00")));
        QVERIFY(w->xyLines[14].Count() > 0);  // the lines are drawn

        // A zoomed view: the maxima within it.
        w->Chart1->SetBottomRange(40, 60);
        w->AFindPeaks->trigger();
        // The next maxima on both sides, 38.5 and 61, lie outside the view of 40 … 60. The four
        // found replace the fifteen lines and do not join them.
        QCOMPARE(w->LineCount(), 4);  // 43, 47.5, 52, 56.5
        QVERIFY(std::fabs(Cell(w, 1, 1) - 43) < 0.01);

        // A view without a maximum.
        w->Chart1->SetBottomRange(90.5, 95);
        // The last maximum is at 88 with a width of 0.3, so nothing but the flat background is
        // left from 90.5 on.
        w->AFindPeaks->trigger();
        QCOMPARE(prompts->Texts(),
                 QStringList{QStringLiteral("В видимой части профиля максимумов не найдено")});
        QCOMPARE(w->LineCount(), 4);
        QVERIFY(std::fabs(Cell(w, 1, 1) - 43) < 0.01);
    }

    // The maxima's numbers stand behind the table in full whatever the abscissa's unit (here
    // radians: widths of a few millionths, shown as 0,00000); a search the view refuses and a
    // background cell that does not read are reported, and the table stays as it was.
    void findPeaksInFullAndItsRefusals() {
        const std::vector<TLine> truth = {{0.61, 100, 4e-6}, {0.61004, 60, 3e-6}};
        rp::TKV_GetXYBuffer src;
        // 2001 points with a step of 2e-7, so the wider maximum spans about 20 points at half
        // height. The numbers are tiny, but the sampling is as fine as for an ordinary profile.
        FillLines(src, "gauss", truth, 0.6098, 0.6102, 2e-7, 5);
        TFCalcMaxDiv* w = NewWindow(src);
        w->CBFon->SetComboText(QStringLiteral("linear"));
        w->AFindPeaks->trigger();
        QVERIFY2(prompts->Calls().isEmpty(), qPrintable(prompts->Texts().join('|')));
        QCOMPARE(w->LineCount(), 2);
        QCOMPARE(w->SG->Cell(3, 1), QStringLiteral("0,00000"));
        // The cells show zero for these widths, so a model read from the texts would have lines
        // without width. The positions are held to one step of the data, and the widths to 10 %.
        const rp::TFitModel m = w->TableModel();
        for (size_t k = 0; k < truth.size(); ++k) {
            QVERIFY2(std::fabs(m.Lines[k].Value(0) - truth[k].p) < 2e-7,
                     qPrintable(QString::number(m.Lines[k].Value(0), 'g', 17)));
            QVERIFY2(std::fabs(m.Lines[k].Value(2) / truth[k].w - 1) < 0.1,
                     qPrintable(QString::number(m.Lines[k].Value(2), 'g', 17)));
        }
        QCOMPARE(w->SG->Cell(0, 3), QStringLiteral("Фон"));

        // Each case spoils one thing. A view 1e-6 wide holds about five steps of 2e-7 and so fewer
        // than the 8 points the search asks for. The second case has the full view and fails on
        // the text in the background row.
        struct Refusal {
            double from, to;     // the chart's view
            QString background;  // the first cell of the background row
            QString message;
        } refusals[] = {
            {0.6098, 0.6098 + 1e-6, QStringLiteral("0,00000"), QStringLiteral("не меньше 8 точек")},
            {0.6098, 0.6102, QStringLiteral("фон?"),
             QStringLiteral("'фон?' is not a valid floating point value")},
        };
        for (const Refusal& r : refusals) {
            prompts->Clear();
            w->Chart1->SetBottomRange(r.from, r.to);
            // Column 1 of row 3 is the first cell of the background row, as two lines stand above
            // it.
            w->SG->SetCell(1, 3, r.background);
            w->AFindPeaks->trigger();
            QCOMPARE(prompts->Texts().size(), 1);
            QVERIFY2(prompts->Texts()[0].contains(r.message), qPrintable(prompts->Texts()[0]));
            QCOMPARE(w->LineCount(), 2);
            // The unreadable text has to stay as it was entered, so that the user can see and
            // correct it.
            QCOMPARE(w->SG->Cell(1, 3), r.background);
        }
    }

    // The maxima of a whole real pattern (SiC + Zn, 31-90 degrees) found and then fitted
    // together; pictures of both when RPROFILE_SCREENSHOT_DIR is set.
    void findPeaksOnARealPattern() {
        rp::TKV_GetXYBuffer src;
        if (!LoadColumns(QStringLiteral("/usr/share/doc/fityk/examples/SiC_Zn.dat"), src, 20, 100))
            QSKIP("the sample pattern of the fityk package is not installed");
        TFCalcMaxDiv* w = NewWindow(src);
        w->parentWidget()->showMaximized();
        w->KVLForm->SetComboText(QStringLiteral("pvoigt"));
        w->CBFon->SetComboText(QStringLiteral("quadratic"));
        w->CBMO->SetComboText(QStringLiteral("lm"));
        // The search looks at the part of the profile in view, so this range and not the 20 … 100
        // of the load decides which maxima are found.
        w->Chart1->SetBottomRange(31, 90);
        w->AFindPeaks->trigger();
        QVERIFY2(prompts->Calls().isEmpty(), qPrintable(prompts->Texts().join('|')));
        // Every reflection of the two phases, the close Zn 1 0 3 / 1 1 0 pair perhaps as one.
        QVERIFY2(w->LineCount() >= 10 && w->LineCount() <= 14,
                 qPrintable(QString::number(w->LineCount())));
        const QString shots = qEnvironmentVariable("RPROFILE_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            QTest::qWait(200);
            QVERIFY(w->grab().save(shots + QStringLiteral("/calcmaxdiv_findpeaks.png")));
        }
        w->ACalc->trigger();
        QVERIFY2(prompts->Calls().isEmpty(), qPrintable(prompts->Texts().join('|')));
        QVERIFY(w->LastResult().has_value());
        // The checks end here; what follows only takes the picture of the fitted state.
        if (shots.isEmpty()) return;
        QTest::qWait(200);
        QVERIFY(w->grab().save(shots + QStringLiteral("/calcmaxdiv_findpeaks_fit.png")));
    }

    // A decomposition of a real two-phase powder pattern (SiC + Zn), shown for looking at the
    // window (the picture is written when RPROFILE_SCREENSHOT_DIR is set).
    void realPattern() {
        rp::TKV_GetXYBuffer src;
        if (!LoadColumns(QStringLiteral("/usr/share/fityk/samples/SiC_Zn.dat"), src, 34.5, 45.0))
            QSKIP("the sample pattern of the fityk package is not installed");
        TFCalcMaxDiv* w = NewWindow(src);
        w->parentWidget()->showMaximized();
        // SiC (111), Zn (002), Zn (100), SiC (200), Zn (101) on a linear background.
        SetTable(w, {{35.65, 140, 0.35},
                     {36.35, 230, 0.3},
                     {38.95, 200, 0.3},
                     {41.4, 40, 0.4},
                     {43.2, 850, 0.3}});
        w->KVLForm->SetComboText(QStringLiteral("koshi"));
        w->CBFon->SetComboText(QStringLiteral("linear"));
        w->Edit5->setText(QStringLiteral("0,01"));
        w->SpinEdit1->setValue(8000);
        // The residual of the starting table is needed before the fit, and this redraw fills it.
        w->ARefresh->trigger();
        double start = 0, end = 0, sum = 0;
        for (int i = 0; i < src.Count(); ++i) {
            // Two sums of squares are gathered: the residual at the start, and the profile itself
            // as a measure of scale. The residual after the fit has to stay below 20 % of the
            // first, and below 1 % of the second.
            start += w->xy_er.GetY(i) * w->xy_er.GetY(i);
            sum += src.GetY(i) * src.GetY(i);
        }
        w->ACalc->trigger();
        QVERIFY2(prompts->Calls().isEmpty(), qPrintable(prompts->Texts().join('|')));
        for (int i = 0; i < src.Count(); ++i) end += w->xy_er.GetY(i) * w->xy_er.GetY(i);
        // The residual is a small part of the profile, and much smaller than at the start.
        QVERIFY2(end < 0.01 * sum, qPrintable(QString::number(end / sum)));
        QVERIFY2(end < 0.2 * start, qPrintable(QString::number(end / start)));
        // Row 5 is the strongest line, which starts at 43.2. The check shows that the fit refined
        // it in place instead of moving it to another maximum.
        QVERIFY2(std::fabs(Cell(w, 1, 5) - 43.2) < 0.05, qPrintable(w->SG->Cell(1, 5)));

        const QString shots = qEnvironmentVariable("RPROFILE_SCREENSHOT_DIR");
        if (shots.isEmpty()) return;
        QTest::qWait(200);
        QVERIFY(w->grab().save(shots + QStringLiteral("/calcmaxdiv.png")));
        w->PageControl1->setCurrentWidget(w->TSOptions);
        // The three pages are those checked in controlsAndDefaults: optimization, calculation and
        // additional. The index goes into the file name, giving options0 to options2.
        for (int p = 0; p < 3; ++p) {
            w->OptionPages->setCurrentIndex(p);
            QTest::qWait(50);
            QVERIFY(w->grab().save(shots + QStringLiteral("/calcmaxdiv_options%1.png").arg(p)));
        }
        w->PageControl1->setCurrentWidget(w->TSResults);
        QTest::qWait(50);
        QVERIFY(w->grab().save(shots + QStringLiteral("/calcmaxdiv_memo.png")));
    }

    // The same pattern by least squares: six Cauchy lines on a linear background, the start of
    // the peer program's comparison (it ends at WSSR 52340.93).
    void realPatternLeastSquares() {
        rp::TKV_GetXYBuffer src;
        // The pattern is read from the tests' own data directory, so failing to load it fails the
        // test, where the two tests on the installed sample skip instead.
        QVERIFY(LoadColumns(QStringLiteral(RPROFILE_TEST_DATA "/fitting/SiC_Zn_34.5_45.dat"), src,
                            34.5, 45.0));
        TFCalcMaxDiv* w = NewWindow(src);
        w->parentWidget()->showMaximized();
        w->KVLForm->SetComboText(QStringLiteral("koshi"));
        SetTable(w, {{35.65, 100, 0.5},
                     {36.35, 200, 0.3},
                     {38.95, 180, 0.25},
                     {42.9, 60, 1.0},
                     {43.2, 800, 0.25},
                     {43.32, 300, 0.25}});
        w->CBMO->SetComboText(QStringLiteral("lm"));
        w->CBFon->SetComboText(QStringLiteral("linear"));
        w->ACalc->trigger();
        QVERIFY2(prompts->Calls().isEmpty(), qPrintable(prompts->Texts().join('|')));
        double wssr = 0;
        // With unit weights the sum of squared residuals is the quantity the fit minimises. The
        // bound is 1.01·52340.93, about 52864.3.
        for (int i = 0; i < src.Count(); ++i) wssr += w->xy_er.GetY(i) * w->xy_er.GetY(i);
        // The residual's last point repeats its neighbour's; the sum is the fit's to 1 %.
        QVERIFY2(wssr < 1.01 * 52340.93, qPrintable(QString::number(wssr)));
        // Six lines take rows 1 to 6, so the background row is row 7.
        QCOMPARE(w->SG->Cell(0, 7), QStringLiteral("Фон"));
        QVERIFY(w->Memo1->toPlainText().contains(QStringLiteral("Фон: a0 = ")));

        const QString shots = qEnvironmentVariable("RPROFILE_SCREENSHOT_DIR");
        if (shots.isEmpty()) return;
        QTest::qWait(200);
        QVERIFY(w->grab().save(shots + QStringLiteral("/calcmaxdiv_lm.png")));
        w->PageControl1->setCurrentWidget(w->TSResults);
        QTest::qWait(50);
        QVERIFY(w->grab().save(shots + QStringLiteral("/calcmaxdiv_lm_memo.png")));
        w->PageControl1->setCurrentWidget(w->TSOptions);
        // Index 1 is the calculation page, which shows the shape and the background chosen for
        // this fit.
        w->OptionPages->setCurrentIndex(1);
        QTest::qWait(50);
        QVERIFY(w->grab().save(shots + QStringLiteral("/calcmaxdiv_lm_options.png")));
    }
};

// As in any Qt test kept in one .cpp file, the include after this line brings in the code that moc
// generates for the Q_OBJECT class above. Without it the class's meta-object would be missing when
// linking.
QTEST_MAIN(TestCalcMaxDiv)
#include "test_calcmaxdiv.moc"
