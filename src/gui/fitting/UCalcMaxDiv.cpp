/*
 * Splits a measured profile into lines on a background. The table SG holds the lines as text, Fit
 * holds the model being computed, and FShown keeps the full numbers behind the rounded cells.
 * Commands read the table through TableModel and give the model to Fit, and UpdateGraph redraws
 * the curves from it; new models return through ShowModel, which sets table, FShown and line
 * counter together. A cell still being edited has to be committed before the table is read. The
 * fit works on a copy of the data, and its last successful result is kept for saving.
 */
#include "gui/fitting/UCalcMaxDiv.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Format.h"
#include "core/files/FileDialogs.h"
#include "core/model/NearestPoint.h"
#include "core/peaks/PeakSearch.h"
#include "core/preprocessing/ArrayIO.h"
#include "core/series/PatternFit.h"
#include "core/series/SeriesResult.h"
#include "gui/fitting/FitChoices.h"
#include "gui/shell/BusyRun.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/QtText.h"
#include "gui/shell/UDM.h"
#include "gui/widgets/ChartCommands.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVComb.h"
#include "gui/widgets/KVRadioGroup.h"
#include "gui/widgets/KVStringGrid.h"

namespace rpgui {

namespace {

// Colours of the line curves (the measured points are olive, the model black, the residual
// red).
constexpr uint32_t kLineColors[] = {
    0x1F77B4, 0xFF7F0E, 0x2CA02C, 0x9467BD, 0x8C564B, 0xE377C2,
    0x17BECF, 0x7F7F7F, 0x0000C0, 0xC08000, 0x008080, 0xC000C0,
};

// Line k's colour: the table's for the first twelve, then hues a golden angle apart.
uint32_t LineColor(size_t k) {
    // Past the table the hue advances by 137.508 degrees a line, in integer arithmetic: k = 12
    // gives 12 * 137508 / 1000 = 1650 and 1650 % 360 = 210, k = 13 gives 1787 % 360 = 347. The
    // mask then drops the alpha byte, leaving 0xRRGGBB as in the table.
    if (k < std::size(kLineColors)) return kLineColors[k];
    const int hue = static_cast<int>((k * 137508 / 1000) % 360);
    return QColor::fromHsv(hue, 200, 180).rgb() & 0xFFFFFFu;
}

// The window's caption; a window on an array adds the array's name.
const char* const kTitle =
    QT_TRANSLATE_NOOP("rpgui::TFCalcMaxDiv", "Разделение сложных профилей на составляющие");

// The most lines the spin boxes offer (the decomposition itself has no limit).
constexpr int kMaxLines = 9999;
// The line curves a new window starts with; it adds more as lines are added.
constexpr int kFirstLineCurves = 12;

QLineEdit* Edit(QWidget* parent, const char* name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(110);
    return e;
}

QSpinBox* Spin(QWidget* parent, const char* name, int min, int max, int step, int value) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(min, max);
    s->setSingleStep(step);
    s->setValue(value);
    return s;
}

// A page of the options with a form of labelled controls.
QFormLayout* OptionPage(QTabWidget* pages, const char* name, const QString& title) {
    auto* page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    auto* form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    pages->addTab(page, title);
    return form;
}

}  // namespace

TFCalcMaxDiv::TFCalcMaxDiv(QWidget* parent) : TFCalcMax(parent) {
    setObjectName(QStringLiteral("FCalcMaxDiv"));
    setWindowTitle(tr(kTitle));
    SetHelpPage(QStringLiteral("decomposition.html"));
    BuildCharts();
    BuildTable();
    BuildOptions();
    BuildCommands();
    // Connected last: the commands, spin box and shape list must exist by now, and the initial
    // values set while building them start no handler.
    Connect();
    PageControl1->setCurrentWidget(TSGraph);
    Splitter1->setSizes({360, 790});
}

// The arrays and series: the points, the model, the residual, the background, the lines.
void TFCalcMaxDiv::BuildCharts() {
    Fit.SetData(&xy_dat);
    // The model's series was already on the chart; it is taken off and added again below so that
    // it follows the measured points in the chart's order.
    Chart1->RemoveSeries(&SeriesWork);
    SeriesDat.Title = ToStdString(tr("Исходный"));
    SeriesDat.Color = 0x808000;
    SeriesDat.Style = rp::SeriesStyle::Points;
    SeriesDat.PointSize = 2;
    Chart1->AddSeries(&SeriesDat);
    xy_dat.Name = "xy_dat";
    xy_dat.SetCaption(ToStdString(tr("Массив данных")));
    xy_dat.SetSeries(&SeriesDat);
    xy_dat.SetLink_Chart(Chart1);

    SeriesWork.Title = ToStdString(tr("Модельный"));
    SeriesWork.Color = 0x000000;
    SeriesWork.LineWidth = 2;
    SeriesWork.ShowInLegend = true;
    Chart1->AddSeries(&SeriesWork);
    XY.SetCaption(ToStdString(tr("Модельный")));

    SeriesEr.Title = ToStdString(tr("Невязка"));
    SeriesEr.Color = 0xFF0000;
    SeriesEr.LineWidth = 2;
    Chart1->AddSeries(&SeriesEr);
    xy_er.Name = "xy_er";
    xy_er.SetCaption(ToStdString(tr("Невязка")));
    xy_er.SetSeries(&SeriesEr);
    xy_er.SetLink_Chart(Chart1);

    SeriesFon.Title = ToStdString(tr("Фон"));
    SeriesFon.Color = 0x808080;
    SeriesFon.LineWidth = 1;
    SeriesFon.ShowInLegend = false;
    Chart1->AddSeries(&SeriesFon);
    xy_fon.Name = "xy_fon";
    xy_fon.SetCaption(ToStdString(tr("Фон")));
    xy_fon.SetSeries(&SeriesFon);
    xy_fon.SetLink_Chart(Chart1);
    // Kept out of the export list while there is no background; UpdateGraph switches this with the
    // number of background points.
    xy_fon.Exp_List_Enable = false;

    // XY is registered again after xy_dat, so the measured data comes first in the list of arrays,
    // as its series does on the chart.
    UnregisterArray(&XY);
    RegisterArray(&xy_dat);
    RegisterArray(&XY);
    RegisterArray(&xy_er);
    RegisterArray(&xy_fon);
    BuildLineSeries();
    Chart1->SetLegendVisible(true);
}

// The window's first line curves (more come as lines are added).
void TFCalcMaxDiv::BuildLineSeries() {
    for (int k = 0; k < kFirstLineCurves; ++k) AddLineCurve();
}

// The table of lines.
void TFCalcMaxDiv::BuildTable() {
    SG->SetColCount(rp::kDecomposeCols);
    SG->SetEditing(true);
    // Half the initial width is remembered as the least width of the number column. It must be set
    // before FitTableColumns, which reads it.
    FNumberWidth = SG->ColWidth(0) / 2;
    SG->SetColWidth(0, FNumberWidth);
    SG->FromGrid(rp::DecomposeTable(DecimalSeparator()));
    FitTableColumns();
}

// The option pages: optimisation, calculation, more.
void TFCalcMaxDiv::BuildOptions() {
    OptionPages = new QTabWidget(TSOptions);
    OptionPages->setObjectName(QStringLiteral("OptionPages"));
    AddOptionsWidget(OptionPages);
    // Each of the three builders adds its page and then fetches it by a fixed index, 0, 1 or 2, so
    // the calls must keep this order.
    BuildOptimizationPage();
    BuildCalculationPage();
    BuildMorePage();
}

void TFCalcMaxDiv::BuildOptimizationPage() {
    QFormLayout* opt = OptionPage(OptionPages, "TSOpti", tr("Оптимизация"));
    QWidget* optPage = OptionPages->widget(0);
    CBMO = ChoiceCombo(optPage, "CBMO", rp::DecomposeMethods(), "opti");
    opt->addRow(tr("Метод"), CBMO);
    SpinEdit1 = Spin(optPage, "SpinEdit1", rp::kIterationsMin, rp::kIterationsMax, 10, 1000);
    opt->addRow(tr("Иттераций"), SpinEdit1);
    Edit1 = Edit(optPage, "Edit1", QStringLiteral("1e-5"));
    opt->addRow(tr("Шаг (мин.)"), Edit1);
    Edit5 = Edit(optPage, "Edit5", FormatGeneral(0.1));
    opt->addRow(tr("Шаг (нач.)"), Edit5);
    Edit2 = Edit(optPage, "Edit2", QStringLiteral("1e-8"));
    opt->addRow(tr("Ошибка"), Edit2);
    rgprot = new TKVRadioGroup(tr("Протокол расчета"),
                               {tr("Не вести"), tr("Краткий"), tr("Детальный")}, 0, optPage);
    rgprot->setObjectName(QStringLiteral("rgprot"));
    opt->addRow(rgprot);
}

void TFCalcMaxDiv::BuildCalculationPage() {
    QFormLayout* calc = OptionPage(OptionPages, "TSCalc", tr("Расчет"));
    QWidget* calcPage = OptionPages->widget(1);
    KVLForm = ChoiceCombo(calcPage, "KVLForm", rp::DecomposeShapes(), "koshi15");
    calc->addRow(tr("Форма линий"), KVLForm);
    CBFon = ChoiceCombo(calcPage, "CBFon", rp::DecomposeBackgrounds(), "none");
    calc->addRow(tr("Фон"), CBFon);
    CBWeight = ChoiceCombo(calcPage, "CBWeight", WindowWeights(), "one");
    calc->addRow(tr("Веса"), CBWeight);
    // The counter starts at 1 and cannot go below it, in step with ADelExecute, which refuses to
    // remove the last line.
    SpinEdit2 = Spin(calcPage, "SpinEdit2", 1, kMaxLines, 1, 1);
    calc->addRow(tr("Максимумов"), SpinEdit2);
    Edit3 = Edit(calcPage, "Edit3", QStringLiteral("1"));
    calc->addRow(tr("Полуширина"), Edit3);
    Edit4 = Edit(calcPage, "Edit4", QStringLiteral("10"));
    calc->addRow(tr("Интенсив."), Edit4);
    // The most lines ATLoadExecute lets the reader take from a file; it does not limit lines added
    // by hand or found by the peak search.
    SpinEdit3 = Spin(calcPage, "SpinEdit3", 2, kMaxLines, 1, 2);
    calc->addRow(tr("Не более"), SpinEdit3);
    // The order of the items is the case order of the switch in Chart1MouseDown; item 2, the
    // residual, is the default.
    RGADD = new TKVRadioGroup(
        tr("При добавлении с графика, Интенсивность"),
        {tr("Выбирать, установленную по умолчанию"),
         tr("Брать, исходя из текущего положения курсора"), tr("Считывать с массива невязки")},
        2, calcPage);
    RGADD->setObjectName(QStringLiteral("RGADD"));
    calc->addRow(RGADD);
}

void TFCalcMaxDiv::BuildMorePage() {
    QFormLayout* more = OptionPage(OptionPages, "TSMore", tr("Дополнительно"));
    QWidget* morePage = OptionPages->widget(2);
    static const std::vector<rp::TDecomposeChoice> kModes = {
        {"0", QT_TRANSLATE_NOOP("Choices", "Без добавления максимумов")},
        {"1", QT_TRANSLATE_NOOP("Choices", "Последовательное уточнение")},
        {"2", QT_TRANSLATE_NOOP("Choices", "Вспышка  (все вдруг)")},
    };
    CBMC = ChoiceCombo(morePage, "CBMC", kModes, "0");
    CBMC->setEnabled(false);
    more->addRow(CBMC);
    CheckBox1 = new QCheckBox(tr("Равная полуширина"), morePage);
    CheckBox2 = new QCheckBox(tr("Симметричные профили"), morePage);
    CheckBox2->setChecked(true);
    int n = 1;
    for (QCheckBox* c : {CheckBox1, CheckBox2}) {
        c->setObjectName(QStringLiteral("CheckBox") + QString::number(n++));
        c->setEnabled(false);
        more->addRow(c);
    }
}

// "Расчет", "Добавить", "Удалить" and "Найти максимумы", on the table's tool bar after
// "Обновить" and in the menu "Максимум".
void TFCalcMaxDiv::BuildCommands() {
    ACalc = MakeAction(QStringLiteral("ACalc"), tr("Расчет"),
                       tr("Расчет|Уточнить все линии выбранным методом"));
    ACalc->setIcon(TChartCommands::TextIcon(QStringLiteral("Σ"), QColor(0x20, 0x60, 0xB0)));
    AADD = MakeAction(QStringLiteral("AADD"), tr("Добавить"),
                      tr("Добавить|Добавить линию в табличку"));
    AADD->setIcon(TChartCommands::TextIcon(QStringLiteral("+"), QColor(0x20, 0x80, 0x30)));
    ADel = MakeAction(QStringLiteral("ADel"), tr("Удалить"), tr("Удалить|Удалить выбранную линию"));
    ADel->setIcon(TChartCommands::TextIcon(QStringLiteral("−"), QColor(0xB0, 0x20, 0x20)));
    AFindPeaks =
        MakeAction(QStringLiteral("AFindPeaks"), tr("Найти максимумы"),
                   tr("Найти максимумы|Заполнить табличку максимумами, найденными в видимой "
                      "части профиля"));
    AFindPeaks->setIcon(TChartCommands::TextIcon(QStringLiteral("▲"), QColor(0x80, 0x40, 0xA0)));
    // value(1) gives null rather than failing when there is no second action, and insertAction
    // then appends. Inserting each command before the same action keeps them in the order of the
    // list below.
    QAction* first = ToolBarTable->actions().value(1);  // after "Обновить"
    QAction* menuSep = MenuMax->insertSeparator(MenuMax->actions().value(1));
    for (QAction* action : {ACalc, AADD, ADel, AFindPeaks}) {
        ToolBarTable->insertAction(first, action);
        MenuMax->insertAction(menuSep, action);
    }
    ToolBarTable->insertSeparator(first);
}

void TFCalcMaxDiv::Connect() {
    ConnectCommands(this, {
                              {ACalc, &TFCalcMaxDiv::ACalcExecute},
                              {AADD, &TFCalcMaxDiv::AADDExecute},
                              {ADel, &TFCalcMaxDiv::ADelExecute},
                              {AFindPeaks, &TFCalcMaxDiv::AFindPeaksExecute},
                          });
    connect(SpinEdit2, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int m) { RunCommand([this, m] { SpinEdit2Changed(m); }); });
    connect(KVLForm, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int) { RunCommand([this] { KVLFormChanged(); }); });
    // A right click adds a line; the chart's menu opens with Shift+right click.
    Chart1->SetRightClickTaken(true);
    // Acts on release, when it is known whether the button was dragged: a right drag must not
    // leave a line behind.
    connect(Chart1, &TKVChart::ChartMouseRelease, this, [this](const TChartMouse& m) {
        if (m.button == Qt::RightButton && !m.dragged && !(m.modifiers & Qt::ShiftModifier))
            RunCommand([this, m] { Chart1MouseDown(m); });
    });
}

TFCalcMaxDiv::~TFCalcMaxDiv() = default;

void TFCalcMaxDiv::AddLineCurve() {
    // SeriesLines and xyLines grow together, so index k names the same line in both, and the
    // titles count from 1. The chart and the array list receive pointers to the new elements,
    // which means the containers must not move existing elements when they grow.
    const size_t k = xyLines.size();
    const std::string title = ToStdString(tr("Линия №%1").arg(k + 1));
    rp::TKV_Series& s = SeriesLines.emplace_back();
    s.Title = title;
    s.Color = LineColor(k);
    s.ShowInLegend = false;
    Chart1->AddSeries(&s);
    rp::TKV_GetXYforSeries& a = xyLines.emplace_back();
    a.Name = "xy" + std::to_string(k + 1);
    a.SetCaption(title);
    a.SetSeries(&s);
    a.SetLink_Chart(Chart1);
    a.Exp_List_Enable = false;
    RegisterArray(&a);
}

int TFCalcMaxDiv::LineCount() const {
    return SpinEdit2->value();
}

void TFCalcMaxDiv::AssignData(rp::TKV_GetXY& array, const QString& title, int copyMode) {
    // The copy mode decides how xy_dat takes over the chosen array; the window then works on
    // xy_dat and not on the caller's array.
    rp::CopyByMode(xy_dat, array, copyMode);
    Chart1->SetTitle(title);
    xy_dat.Refresh();
    // Two windows on two arrays are told apart in the window list and the array selection.
    const QString caption = tr(kTitle) + QStringLiteral(" — ") + title;
    // Without a main window there is no window list to be unique in, and the plain caption is
    // used.
    setWindowTitle(MainForm() ? MainForm()->UniqueTitle(caption, this) : caption);
}

void TFCalcMaxDiv::SetData(rp::TKV_GetXY& array, const QString& caption, int copyMode) {
    AssignData(array, caption, copyMode);
}

void TFCalcMaxDiv::FitTableColumns() {
    // The number column is narrow, but never narrower than its header; the others fit their
    // texts.
    const int numberWidth = FNumberWidth;
    // This fits column 0 along with the others, so its own fitting and its least width have to be
    // applied afterwards.
    SG->FitColumns();
    SG->resizeColumnToContents(0);
    SG->SetColWidth(0, std::max(numberWidth, SG->ColWidth(0)));
}

// Changes the heading row to the chosen shape's columns and leaves the lines' cells in place. The
// table never gets narrower than kDecomposeCols; columns beyond the shape's header get an empty
// heading.
void TFCalcMaxDiv::KVLFormChanged() {
    CommitTableEdit();
    const std::vector<std::string> header =
        rp::DecomposeTableHeader(ToStdString(KVLForm->ComboText()));
    rp::TStringGrid grid = SG->ToGrid();
    const int cols = std::max(rp::kDecomposeCols, static_cast<int>(header.size()));
    grid.SetColCount(cols);
    for (int c = 0; c < cols; ++c)
        grid.SetCell(c, 0,
                     c < static_cast<int>(header.size()) ? header[static_cast<size_t>(c)] : "");
    // The new columns start empty: the shape's defaults (the right width that of the left).
    SG->FromGrid(grid);
    FitTableColumns();
}

void TFCalcMaxDiv::CommitTableEdit() {
    // An open cell editor is a child of SG that has the focus. Focus on SG itself or elsewhere in
    // the window means there is nothing to commit, and it is left where it is.
    QWidget* f = QApplication::focusWidget();
    if (f && f != SG && SG->isAncestorOf(f)) SG->setFocus();  // the editor commits on leaving
}

// ---- table and graph ----

rp::TFitModel TFCalcMaxDiv::TableModel() {
    // Without this the text still in an open editor would be missing from the model. FShown goes
    // along below because the cells carry rounded text and it holds the numbers behind them.
    CommitTableEdit();
    return rp::ModelFromTable(SG->ToGrid(), LineCount(), ToStdString(KVLForm->ComboText()),
                              rp::FindBackgroundKey(ToStdString(CBFon->ComboText())),
                              DecimalSeparator(), &FShown);
}

// Puts a model into the table. Cells, FShown and the line counter must describe the same lines, or
// the next TableModel would pair rows with the wrong full numbers; models from the fit and the
// peak search therefore come through here.
void TFCalcMaxDiv::ShowModel(const rp::TFitModel& m) {
    rp::TStringGrid grid = SG->ToGrid();
    rp::ModelToTable(m, grid, DecimalSeparator());
    SG->FromGrid(grid);
    FShown = m;
    // SetLineCount keeps the spin box from running its own handler, which would add or delete rows
    // in the table just written.
    SetLineCount(static_cast<int>(m.Lines.size()));
    FitTableColumns();
}

void TFCalcMaxDiv::TableToFunc() {
    Fit.SetModel(TableModel());
}

void TFCalcMaxDiv::FuncToTable() {
    ShowModel(Fit.Model());
}

// Draws the model Fit holds now, so a changed table must go through TableToFunc first. Curves are
// added when the model has more lines than before and are not removed: going from 14 lines to 3
// leaves 14 curves, of which the first 3 appear in the legend.
void TFCalcMaxDiv::UpdateGraph() {
    while (static_cast<int>(xyLines.size()) < Fit.LineCount()) AddLineCurve();
    // Every curve is passed, including those beyond the present number of lines.
    std::vector<rp::TKV_GetXY*> lines;
    for (size_t k = 0; k < xyLines.size(); ++k) {
        SeriesLines[k].ShowInLegend = false;
        lines.push_back(&xyLines[k]);
    }
    Fit.UpdateGraph(XY, xy_er, lines, &xy_fon);
    for (int k = 0; k < Fit.LineCount(); ++k)
        SeriesLines[static_cast<size_t>(k)].ShowInLegend = true;
    // The background counts as an array for export and gets a legend entry only when the model
    // produced points for it.
    xy_fon.Exp_List_Enable = xy_fon.Count() > 0;
    SeriesFon.ShowInLegend = xy_fon.Count() > 0;
    Chart1->Repaint();
}

void TFCalcMaxDiv::SetLineCount(int m) {
    // setValue emits valueChanged before it returns, so the flag is up exactly while
    // SpinEdit2Changed could be called for a change made by the program.
    FSyncing = true;
    SpinEdit2->setValue(m);
    FSyncing = false;
}

// Answers a change by the user: lines are added at the end with the default intensity and
// half-width, or removed from the end. Going from 5 to 3 deletes row 5 and then row 4, because the
// count is taken anew on each turn.
void TFCalcMaxDiv::SpinEdit2Changed(int m) {
    if (FSyncing) return;
    CommitTableEdit();
    rp::TStringGrid grid = SG->ToGrid();
    while (rp::TableLineCount(grid) < m)
        rp::AddTableLine(grid, ToStdString(Edit4->text()), ToStdString(Edit3->text()));
    while (rp::TableLineCount(grid) > m) rp::DeleteTableLine(grid, rp::TableLineCount(grid));
    SG->FromGrid(grid);
}

// ---- commands ----

void TFCalcMaxDiv::ARefreshExecute() {
    // Redraws from the table as it stands, without refining anything.
    TableToFunc();
    UpdateGraph();
}

void TFCalcMaxDiv::ACalcExecute() {
    // The starting model and all options are read from the controls before the run begins; the
    // work itself only sees these copies.
    const rp::TFitModel start = TableModel();
    rp::TDecomposeOptions o;
    o.Method = ToStdString(CBMO->ComboText());
    o.Error = ParseNumber(Edit2->text());
    o.StartStep = ParseNumber(Edit5->text());
    o.Iterations = SpinEdit1->value();
    o.MinStep = ParseNumber(Edit1->text());
    o.Protocol = rgprot->ItemIndex();
    o.Weight = rp::FindWeightKey(ToStdString(CBWeight->ComboText()));
    const char sep = DecimalSeparator();
    std::vector<std::string> memo = {rp::CaptionLine(Fit.MethodCaption(o.Method))};
    rp::TDecomposeResult r;
    {
        // The fit runs on a worker thread over a copy of the data (the window's arrays repaint
        // their chart); its protocol lines and results reach the memo when it has ended, and a
        // Cancel keeps the table and the curves as they were.
        rp::TKV_GetXYBuffer data;
        rp::CopyByMode(data, xy_dat, rp::cmWhole);
        Fit.SetData(&data);
        // The callback writes to the local memo by reference. Nothing else touches the memo until
        // RunBusy has returned.
        Fit.OnStep = [&memo, sep](int step, double target) {
            memo.push_back(rp::ProtocolLine(step, target, sep));
        };
        // Gives Fit its own data back on success, cancel and exception alike. It is declared after
        // the copy and so destroyed before it: Fit never keeps a pointer to a buffer that is gone,
        // nor a callback to a memo that is gone.
        struct TRestore {
            rp::TDecomposeFit& f;
            rp::TKV_GetXY* data;
            ~TRestore() {
                f.SetData(data);
                f.OnStep = nullptr;
            }
        } restore{Fit, &xy_dat};
        // A cancelled run leaves here, and the collected protocol is dropped without reaching the
        // memo.
        if (!RunBusy(this, tr("Разделение максимумов..."),
                     [&](const rp::TProgressSink& progress) { r = Fit.Fit(start, o, progress); }))
            return;
    }
    // The report follows the protocol lines, also for a failed fit, whose reason is then added as
    // the last line.
    for (const std::string& l :
         rp::FitReport(r.Stats, r.Lines, r.Background, r.SigmaBackground, sep))
        memo.push_back(l);
    if (r.Failed())
        memo.push_back(ToStdString(tr("Подгонка не удалась: %1").arg(ToQString(r.Failure))));
    QStringList lines;
    for (const std::string& l : memo) lines << ToQString(l);
    AddMemoLines(lines);
    if (r.Failed()) {
        // The table and the curves stay as they were; the lines go back to the table's.
        Fit.SetModel(start);
        // After a failed fit there is nothing to save: AMSaveExecute refuses until a later fit
        // succeeds. A cancelled one returns earlier and keeps the previous result.
        FResult.reset();
        Prompts().ShowMessage(tr("Подгонка не удалась: %1").arg(ToQString(r.Failure)));
        return;
    }
    // The table is filled before r is moved into FResult. The curves are then drawn from the model
    // already in Fit, with no detour through the table's rounded text.
    ShowModel(r.Model);
    FResult = std::move(r);
    UpdateGraph();
}

void TFCalcMaxDiv::AADDExecute() {
    CommitTableEdit();
    const int m = LineCount();
    // Rows beyond the counter are cut first, so the new line lands in row m + 1 and the counter
    // agrees: with 4 lines it becomes row 5. Chart1MouseDown relies on this to find the row. The
    // curves are not redrawn here.
    rp::TStringGrid grid = SG->ToGrid();
    while (rp::TableLineCount(grid) > m) rp::DeleteTableLine(grid, rp::TableLineCount(grid));
    rp::AddTableLine(grid, ToStdString(Edit4->text()), ToStdString(Edit3->text()));
    SG->FromGrid(grid);
    SetLineCount(m + 1);
}

void TFCalcMaxDiv::ADelExecute() {
    CommitTableEdit();
    // Row 0 is the heading, so grid row r is line r counted from 1. The heading, a row past the
    // lines and the only remaining line are refused.
    const int r = SG->Row();
    if (!(LineCount() > 1 && r >= 1 && r <= rp::TableLineCount(SG->ToGrid()))) {
        Prompts().ShowMessage(tr("Не могу удалить!"));
        return;
    }
    rp::TStringGrid grid = SG->ToGrid();
    rp::DeleteTableLine(grid, r);
    SG->FromGrid(grid);
    // The numbers behind the rows that moved up move with them.
    if (r <= static_cast<int>(FShown.Lines.size()))
        FShown.Lines.erase(FShown.Lines.begin() + (r - 1));
    SetLineCount(LineCount() - 1);
}

// Replaces all lines of the table by the maxima found between the ends of the visible bottom axis.
// When none is found, the table and curves remain as they were.
void TFCalcMaxDiv::AFindPeaksExecute() {
    CommitTableEdit();
    const char sep = DecimalSeparator();
    // The background row stays as it is; one that does not read refuses before the search.
    const std::vector<rp::TModelParam> background = rp::BackgroundFromTable(
        SG->ToGrid(), rp::FindBackgroundKey(ToStdString(CBFon->ComboText())), sep, &FShown);
    std::vector<double> x, y;
    rp::ReadPoints(xy_dat, xy_dat.Count(), x, y);
    rp::TPeakSearchOptions o;
    o.From = Chart1->BottomMin();
    o.To = Chart1->BottomMax();
    const rp::TPeakSearchResult r = rp::FindPeaks(x, y, o);
    if (r.Peaks.empty()) {
        Prompts().ShowMessage(tr("В видимой части профиля максимумов не найдено"));
        return;
    }
    rp::TFitModel m = rp::ModelFromPeaks(r.Peaks, ToStdString(KVLForm->ComboText()));
    // The peak search yields lines only, so the background read from the table at the start is put
    // back before the model is shown.
    m.Background = background;
    ShowModel(m);
    // The axis may reach beyond the data, so the message gives the part really searched: an axis
    // of 0 to 100 over points from 10 to 80 is reported as 10 to 80. x cannot be empty here, since
    // peaks were found in it.
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    AddMemoLines({tr("Найдено максимумов: %1 (%2 – %3, шум %4, типичная полуширина %5)")
                      .arg(r.Peaks.size())
                      .arg(ToQString(rp::FormatFixed(std::max(o.From, *lo), 2, 15, sep)),
                           ToQString(rp::FormatFixed(std::min(o.To, *hi), 2, 15, sep)),
                           ToQString(rp::FormatGeneral(r.Noise, sep, 3)),
                           ToQString(rp::FormatGeneral(r.TypicalFwhm, sep, 3)))});
    TableToFunc();
    UpdateGraph();
}

void TFCalcMaxDiv::Chart1MouseDown(const TChartMouse& m) {
    // Adds a row with the default intensity and half-width; position and intensity are then
    // overwritten below, and the half-width stays. The counter already includes the new line, so
    // it is also its row number.
    AADDExecute();
    const int row = LineCount();
    // The residual is drawn on the left axis, as the measured points.
    const double x = m.x;
    double intensity = 0;
    switch (RGADD->ItemIndex()) {
        case 0:
            intensity = ParseNumber(Edit4->text());
            break;
        case 1:
            intensity = m.y;
            break;
        // The residual at the clicked x is what the present lines leave unexplained, a fair height
        // for one more line. With neither residual nor data the default intensity is used.
        default:
            // Before the first graph the residual is the measured profile itself.
            if (xy_er.Count() > 0)
                intensity = xy_er.YAtX(x);
            else if (xy_dat.Count() > 0)
                intensity = xy_dat.YAtX(x);
            else
                intensity = ParseNumber(Edit4->text());
            break;
    }
    // Column 1 takes the position and column 2 the intensity, both as text in the table, from
    // which TableToFunc then builds the model.
    SG->SetCell(1, row, FormatFixed(x, 5, 5));
    SG->SetCell(2, row, FormatFixed(intensity, 5, 5));
    TableToFunc();
    UpdateGraph();
}

void TFCalcMaxDiv::Chart1MouseMove(const TChartMouse& m) {
    QString prefix;
    // -1 marks that there is no point, outside the plot for example; the hint then shows N=-1 and
    // zeros for the values.
    int n = -1;
    if (m.inPlot) {
        prefix = QStringLiteral("(X=") + Chart1->FormatAxisValue(m.x, true) +
                 QStringLiteral(", Y=") + Chart1->FormatAxisValue(m.y, false) + QStringLiteral(")");
        n = rp::NearestPointIndex(SeriesDat, m.x);
    }
    const double px = n >= 0 ? SeriesDat.X(n) : 0;
    const double py = n >= 0 ? SeriesDat.Y(n) : 0;
    // The model is read by the index of the measured point. Before the first graph XY can hold
    // fewer points, and the hint then shows 0 for the model.
    const double model = n >= 0 && n < XY.Count() ? XY.GetY(n) : 0;
    Chart1->SetHint(prefix + QStringLiteral("  N=") + QString::number(n) + QStringLiteral("  X=") +
                    FormatFixed(px, 4, 15) + QStringLiteral("  Y=") + FormatFixed(py, 4, 15) +
                    QStringLiteral("  ") + ToQString(SeriesWork.Title) + QLatin1Char('=') +
                    FormatFixed(model, 0, 15));
}

void TFCalcMaxDiv::ATSaveExecute() {
    // The lines alone, every number in full: a table of lines loads back as one (the
    // background is not a line).
    DM().SaveTableFile(rp::LineTableGrid(TableModel()), windowTitle(),
                       rp::toSkipRow0 | rp::toSkipCol0 | rp::toCellsAsNumbers);
}

void TFCalcMaxDiv::ATLoadExecute() {
    CommitTableEdit();
    const QString name = DM().ExecuteFileDialog(rp::OpenTable());
    if (name.isEmpty()) return;
    rp::TStringGrid grid = SG->ToGrid();
    const int columns = grid.ColCount();  // the shape's
    // The file is read whole before the table is touched, so an error in reading it leaves the
    // window unchanged.
    const std::string bytes = rp::ReadLineTableFile(ToFileName(name));
    rp::TFitModel lines;  // the file's numbers in full behind the table's six decimals
    // Moves lines into FShown and so may run once per load: either in the handler below, which
    // then rethrows, or at the end.
    auto adopt = [this, &grid, &lines, columns] {
        // One line a row whatever columns the file had; then the shape's columns again (numbers
        // beyond them dropped, missing ones blank: the shape's defaults).
        grid.SetColCount(columns);
        rp::RenumberTable(grid);
        SG->FromGrid(grid);
        FitTableColumns();
        SetLineCount(rp::TableLineCount(grid));
        FShown = std::move(lines);
    };
    try {
        rp::ReadLineTable(grid, lines, bytes, SpinEdit3->value(), ToStdString(KVLForm->ComboText()),
                          DecimalSeparator());
    } catch (...) {
        // The lines read before the fault stay, as the reader leaves them; a file that gave
        // none leaves the table as it was.
        if (grid.RowCount() > 1) adopt();
        // Passed on after the partial lines are in place, so the caller still learns of the fault.
        throw;
    }
    // The heading counts as a row: fewer than 2 rows means that no line was read.
    if (grid.RowCount() < 2) {
        Prompts().ShowMessage(tr("В файле нет ни одной строки таблички"));
        return;
    }
    adopt();
}

void TFCalcMaxDiv::AMSaveExecute() {
    // FResult is the last successful fit, and the file is written from it and not from the table,
    // so later edits to the cells do not enter it.
    if (!FResult)
        throw rp::Error(ToStdString(tr("Нет результатов разделения: сначала выполните расчет")));
    FileDialogOptions o;
    o.title = tr("Сохранение результатов разделения");
    o.filter = tr("Таблица результатов (*.tf4)|*.tf4|CSV (*.csv)|*.csv");
    o.defaultExt = QStringLiteral("tf4");
    const FileDialogResult r = Prompts().SaveFileName(o);
    if (!r.accepted) return;
    const std::string file = ToFileName(r.fileName);
    // The name's extension decides first, the filter only when the name ends in neither: "a.csv"
    // is CSV under both filters, "a.tf4" stays a table even under the CSV filter, and "a" is CSV
    // only with filter 2, counted from 1.
    const bool csv =
        r.fileName.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ||
        (r.filterIndex == 2 && !r.fileName.endsWith(QStringLiteral(".tf4"), Qt::CaseInsensitive));
    if (csv) {
        // A one-row table of the series fit: fit-series can start from it.
        const std::string source = ToStdString(Chart1->Title());
        // The chart's title, set from the array's caption in AssignData, names the source in the
        // row.
        rp::SaveFileAtomically(file, rp::SeriesCsv({rp::PatternRow(*FResult, source, 0)}));
    } else {
        rp::SaveTableFile(rp::DecomposeResultTable(*FResult), file, ToStdString(windowTitle()), 0);
    }
}

}  // namespace rpgui
