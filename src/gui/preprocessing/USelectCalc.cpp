/*
 * Runs one processing step in a modal dialog: the user picks which points to use with two marks on
 * a chart, and the caller gets the result. Run loads the input through SetSource, shows the dialog
 * and, only on mrOk, writes out the result, header and protocol lines. While it is open, a radio
 * group, BBCalc or a double click in the plot clears FStepLines and calls Recalculate, so those
 * lines describe the latest calculation only. Recalculate does nothing here; Run takes the result
 * from R_Calc and R_Fon.
 */
#include "gui/preprocessing/USelectCalc.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/model/NearestPoint.h"
#include "core/preprocessing/ProcessingCycle.h"
#include "gui/shell/ActionUtil.h"
#include "gui/shell/AppHint.h"
#include "gui/shell/Frame.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/QtText.h"
#include "gui/shell/UDM.h"
#include "gui/widgets/ChartCommands.h"
#include "gui/widgets/ChartExport.h"
#include "gui/widgets/ChartNavigation.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVRadioGroup.h"

namespace rpgui {

namespace {

void SetUpSeries(rp::TKV_Series& s, const QString& title, uint32_t color, rp::SeriesStyle style,
                 int pointSize, bool inLegend) {
    s.Title = ToStdString(title);
    s.Color = color;
    s.Style = style;
    s.PointSize = pointSize;
    s.ShowInLegend = inLegend;
}

void SetUpArray(rp::TKV_GetXYforSeries& a, const char* name, const QString& caption,
                rp::TKV_Series& s, TKVChart* chart) {
    a.Name = name;
    a.SetCaption(ToStdString(caption));
    a.Exp_List_Enable = false;
    a.SetSeries(&s);
    a.SetLink_Chart(chart);
}

QFrame* MakePanel(const char* name, QWidget* parent, QVBoxLayout*& layout) {
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    layout = new QVBoxLayout(p);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    return p;
}

// A fixed value of the read-out, or 0 for an index the array does not have.
double YOf(const rp::TKV_GetXY& a, int i) {
    return i >= 0 && i < a.Count() ? a.GetY(i) : 0.0;
}

}  // namespace

TFSelectCalc::TFSelectCalc(QWidget* parent) : TKVFormCommon(parent) {
    setWindowTitle(QStringLiteral("FSelectCalc"));
    SetHelpPage(QStringLiteral("processing.html"));
    // A modal window of its own, centred over the window that runs it (ShowModal).
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(1000, 680);
    BuildCharts();
    BuildCommands();
    BuildMenus();

    auto* body = new QWidget(this);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QWidget* left = BuildPanel(body);
    QWidget* right = BuildChartPanel(body);
    row->addWidget(left);
    row->addWidget(right, 1);
    SetCentralWidget(body);
    Connect();
}

// The chart and its series (the data series first; the marks drawn on top).
void TFSelectCalc::BuildCharts() {
    Chart1 = new TKVChart(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->SetLegendVisible(true);
    Chart1->SetBottomTitle(tr("2θ, град"));
    Chart1->SetLeftTitle(tr("I, имп."));
    SetUpSeries(SData, tr("Данные"), 0x0000FF, rp::SeriesStyle::Points, 1, true);
    SetUpSeries(SCalc, tr("Результат"), 0x00A000, rp::SeriesStyle::Line, 3, true);
    SCalc.LineWidth = 2;
    SetUpSeries(SFon, tr("Фон"), 0xFF00FF, rp::SeriesStyle::Line, 3, false);
    SFon.LineWidth = 2;
    // These two series carry the marks: SLeft is the yellow one and SRight the red one. The
    // captions of RGPlot and RGSelelect name these colours, so a change here has to be made there
    // too.
    SetUpSeries(SLeft, "", 0xFFFF00, rp::SeriesStyle::Points, 6, false);
    SetUpSeries(SRight, "", 0xFF0000, rp::SeriesStyle::Points, 6, false);
    Chart1->AddSeries(&SData);
    Chart1->AddSeries(&SCalc);
    Chart1->AddSeries(&SFon);
    Chart1->AddSeries(&SLeft);
    Chart1->AddSeries(&SRight);
    SetUpArray(R_Data, "R_Data", "data", SData, Chart1);
    SetUpArray(R_Calc, "R_Calc", "fon", SCalc, Chart1);
    SetUpArray(R_Left, "R_Left", "left", SLeft, Chart1);
    SetUpArray(R_Right, "R_Right", "right", SRight, Chart1);
    SetUpArray(R_Fon, "R_Fon", tr("Функция фона"), SFon, Chart1);
    for (rp::TKV_GetXY* a :
         {static_cast<rp::TKV_GetXY*>(&R_Data), static_cast<rp::TKV_GetXY*>(&R_Calc),
          static_cast<rp::TKV_GetXY*>(&R_Left), static_cast<rp::TKV_GetXY*>(&R_Right),
          static_cast<rp::TKV_GetXY*>(&R_Fon)})
        RegisterArray(a);
}

// The chart's commands, retitled as the dialog's.
void TFSelectCalc::BuildCommands() {
    const TGraphActions graph = MakeGraphActions(Chart1->Commands(), this);
    ABMP = graph.BMP;
    AEMF = graph.EMF;
    AWMF = graph.WMF;
    AGSave = graph.GSave;
    AGPrint = graph.GPrint;
}

// The dialog's own menu bar and tool bar.
void TFSelectCalc::BuildMenus() {
    TChartCommands* cc = Chart1->Commands();
    MainMenu1 = new QMenuBar(this);
    MGraph = MainMenu1->addMenu(tr("График"));
    MGraph->addAction(ABMP);
    MGraph->addAction(AEMF);
    MGraph->addAction(AWMF);
    MGraph->addSeparator();
    MGraph->addAction(AGSave);
    MGraph->addAction(AGPrint);
    MGraph->addSeparator();
    MGraph->addAction(cc->ResetView);

    QToolBar* tb = AddToolBar(QStringLiteral("ToolBar1"));
    for (QAction* a : {ABMP, AWMF, AEMF}) tb->addAction(a);
    tb->addSeparator();
    tb->addAction(AGSave);
    tb->addAction(AGPrint);
    tb->addSeparator();
    tb->addAction(cc->ResetView);
    // The menu bar is handed to the window's own layout, which reserves a strip for it at the top
    // instead of letting it lie over the other widgets.
    layout()->setMenuBar(MainMenu1);
}

// The panel on the left: the kind of step, the point choice, the marks, the buttons.
QWidget* TFSelectCalc::BuildPanel(QWidget* parent) {
    auto* left = new QFrame(parent);
    left->setObjectName(QStringLiteral("Panel1"));
    left->setFrameShape(QFrame::StyledPanel);
    left->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    left->setMinimumWidth(230);
    auto* col = new QVBoxLayout(left);
    col->setContentsMargins(6, 6, 6, 6);
    col->setSpacing(6);
    RGType = new TKVRadioGroup(tr("Вид обработки"), {}, -1, left);
    RGType->setObjectName(QStringLiteral("RGType"));
    Panel2 = MakePanel("Panel2", left, FPanel2Layout);
    // Index 3 is the last item, so the dialog opens with the points outside the marks chosen:
    // those left of the yellow one and right of the red one.
    RGPlot = new TKVRadioGroup(tr("Использовать точки, которые"),
                               {tr("левее желтой метки"), tr("правее красной метки"),
                                tr("между метками"), tr("левее желтой и правее красной")},
                               3, left);
    RGPlot->setObjectName(QStringLiteral("RGPlot"));
    Panel3 = MakePanel("Panel3", left, FPanel3Layout);
    RGSelelect = new TKVRadioGroup(tr("Выбрана для изменения"),
                                   {tr("Желтая метка"), tr("Красная метка")}, 0, left);
    RGSelelect->setObjectName(QStringLiteral("RGSelelect"));
    // A single click only reads out the point: say how a mark is placed.
    SetHint(RGSelelect, tr("Двойной щелчок по графику ставит выбранную метку в ближайшую точку"));
    BBCalc = new QPushButton(tr("Пересчитать"), left);
    BBCalc->setObjectName(QStringLiteral("BBCalc"));
    // The button starts hidden; the radio groups and the marks already recalculate at once, and
    // its click runs the same ParamsChanged.
    BBCalc->setVisible(false);
    BBOk = new QPushButton(tr("Принять изменения"), left);
    BBOk->setObjectName(QStringLiteral("BBOk"));
    BBCancel = new QPushButton(tr("Отменить  изменения"), left);
    BBCancel->setObjectName(QStringLiteral("BBCancel"));
    for (QWidget* w : {static_cast<QWidget*>(RGType), static_cast<QWidget*>(Panel2),
                       static_cast<QWidget*>(RGPlot), static_cast<QWidget*>(Panel3),
                       static_cast<QWidget*>(RGSelelect)})
        col->addWidget(w);
    col->addStretch(1);
    col->addWidget(BBCalc);
    col->addWidget(BBOk);
    col->addWidget(BBCancel);
    // Run compares the result of ShowModal with mrOk, so these values decide whether the
    // calculation is handed over or dropped.
    SetButtonResult(BBOk, mrOk);
    SetButtonResult(BBCancel, mrCancel);
    return left;
}

// The chart with its status bar.
QWidget* TFSelectCalc::BuildChartPanel(QWidget* parent) {
    auto* right = new QWidget(parent);
    auto* rcol = new QVBoxLayout(right);
    rcol->setContentsMargins(0, 0, 0, 0);
    rcol->setSpacing(0);
    StatusBar1 = new QStatusBar(right);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel = new QLabel(StatusBar1);
    StatusBar1->addWidget(StatusPanel, 1);
    rcol->addWidget(Chart1, 1);
    rcol->addWidget(StatusBar1);
    return right;
}

// Handlers that lead to a recalculation run inside RunGuarded. Chart1MouseMove only updates the
// read-out, and AGSaveExecute guards itself, so both are connected plainly.
void TFSelectCalc::Connect() {
    connect(AGSave, &QAction::triggered, this, [this] { AGSaveExecute(); });
    connect(RGType, &TKVRadioGroup::Clicked, this,
            [this] { RunGuarded([this] { RGTypeClick(); }); });
    connect(RGPlot, &TKVRadioGroup::Clicked, this,
            [this] { RunGuarded([this] { RGPlotClick(); }); });
    connect(RGSelelect, &TKVRadioGroup::Clicked, this,
            [this] { RunGuarded([this] { ParamsChanged(); }); });
    connect(BBCalc, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ParamsChanged(); }); });
    connect(Chart1, &TKVChart::ChartMouseMove, this,
            [this](const TChartMouse& m) { Chart1MouseMove(m); });
    Chart1->Navigation().SetDoubleClickResetsView(false);  // a double click places a mark
    connect(Chart1, &TKVChart::ChartMouseDoubleClick, this,
            [this](const TChartMouse& m) { RunGuarded([&] { Chart1DblClick(m); }); });
}

TFSelectCalc::~TFSelectCalc() {
    // The arrays forget their series before the series go.
    for (rp::TKV_GetXYforSeries* a : {&R_Data, &R_Calc, &R_Left, &R_Right, &R_Fon})
        a->SetSeries(nullptr);
}

// Run reads this and GetParams after the dialog has closed with mrOk, so the header reflects the
// final state of the controls.
QString TFSelectCalc::GetTitle() {
    return QString();
}

QString TFSelectCalc::GetParams() {
    return QString();
}

// Run later reads R_Calc, R_Fon and FStepLines, so these are what a real calculation has to fill.
// The callers here clear FStepLines beforehand, so lines can simply be appended.
void TFSelectCalc::Recalculate() {}

void TFSelectCalc::RGTypeClick() {
    ParamsChanged();
}

void TFSelectCalc::RGPlotClick() {
    ParamsChanged();
}

// Clearing first keeps lines from piling up: after three changes in a row FStepLines holds what
// the third recalculation wrote, not all three.
void TFSelectCalc::ParamsChanged() {
    FStepLines.clear();
    Recalculate();
}

// Loads the array into R_Data and puts the marks on its ends: for 100 points the left index is 0
// and the right 99. With an empty array both marks stay empty and SetRightIndex(-1) stores
// nothing. SourceSet runs when R_Data is complete but before the old result and marks are cleared.
void TFSelectCalc::SetSource(rp::TKV_GetXY& array) {
    R_Data.Clear();
    R_Data.AddAll(array);
    R_Data.FWavelength = array.FWavelength;
    R_Data.FWavelength2 = array.FWavelength2;
    R_Data.FRatio = array.FRatio;
    SourceSet();
    R_Calc.Clear();
    R_Left.Clear();
    R_Right.Clear();
    // Assigned directly, because SetLeftIndex would start a recalculation before the right mark is
    // in place.
    FLeftIndex = 0;
    const int n = R_Data.Count();
    if (n > 0) {
        R_Left.AddXY(R_Data.GetX(0), R_Data.GetY(0));
        R_Right.AddXY(R_Data.GetX(n - 1), R_Data.GetY(n - 1));
    }
    R_Right.Refresh();
    // The recalculation of SetRightIndex is the one at the end.
    FLoading = true;
    SetRightIndex(n - 1);
    FLoading = false;
    FStepLines.clear();
    Recalculate();
    Chart1->ResetView();
}

// An index outside the data keeps the old one but still clears the lines and recalculates. Only
// the index is set here; SetSource and PlaceMark put the mark's point on the chart themselves.
// SetRightIndex works the same way.
void TFSelectCalc::SetLeftIndex(int i) {
    if (i >= 0 && i < R_Data.Count()) FLeftIndex = i;
    FStepLines.clear();
    if (!FLoading) Recalculate();
}

void TFSelectCalc::SetRightIndex(int i) {
    if (i >= 0 && i < R_Data.Count()) FRightIndex = i;
    FStepLines.clear();
    if (!FLoading) Recalculate();
}

// Passes one space as the separator for StepHeader and no background; RunDialogFon passes two
// spaces and the array that receives R_Fon.
int TFSelectCalc::RunDialog(rp::TKV_GetXY& input, rp::TKV_GetXY& output, rp::TKV_TextList& protocol,
                            QString& header) {
    return Run(input, output, protocol, header, " ", nullptr);
}

int TFSelectCalc::RunDialogFon(rp::TKV_GetXY& input, rp::TKV_GetXY& output,
                               rp::TKV_TextList& protocol, QString& header,
                               rp::TKV_GetXY& background) {
    return Run(input, output, protocol, header, "  ", &background);
}

// The resize before showing can enlarge the dialog but not shrink it: a work area of 1600 x 1000
// gives 1360 x 850, while for 1000 x 700 the share is 850 x 595 and the initial 1000 x 680 stays.
// R_Calc and the controls are read after ShowModal returns, so closing the dialog must not delete
// it.
int TFSelectCalc::Run(rp::TKV_GetXY& input, rp::TKV_GetXY& output, rp::TKV_TextList& protocol,
                      QString& header, const char* separator, rp::TKV_GetXY* background) {
    SetSource(input);
    // Most of the main window's work area, so that the chart is large on a large screen
    // (ShowModal centres the dialog on its owner inside that area).
    if (TMainForm* main = MainForm(); main && main->isVisible())
        resize(size().expandedTo(main->MdiArea()->size() * 0.85));
    // Showing the dialog drops what the recalculation at loading wrote: the protocol gets
    // only the lines of recalculations made while the dialog is open.
    FStepLines.clear();
    const int result = ShowModal();
    // Any result but mrOk clears the header and leaves output, protocol and background as they
    // were.
    if (result != mrOk) {
        header.clear();
        return result;
    }
    const std::string h =
        rp::StepHeader(GetTitle().toStdString(), GetParams().toStdString(), separator);
    // If the user pressed OK without changing anything, FStepLines is empty here, yet R_Calc still
    // holds the calculation made in SetSource.
    rp::AppendStepProtocol(protocol, h, FStepLines);
    header = QString::fromStdString(h);
    rp::CopyByMode(output, R_Calc, rp::cmWhole);
    if (background) rp::CopyByMode(*background, R_Fon, rp::cmWhole);
    return result;
}

// Resetting first means a position outside the plot yields index -1 and a cursor of 0, 0 instead
// of the values of the previous move. Inside, the point is chosen by abscissa alone; the index
// found in SData is then used on R_Data, which is bound to that series.
void TFSelectCalc::TakeReadOut(const TChartMouse& m) {
    FCurIndex = -1;
    FCursorX = 0;
    FCursorY = 0;
    if (!m.inPlot) return;
    FCursorX = m.x;
    FCursorY = m.y;
    FCurIndex = rp::NearestPointIndex(SData, FCursorX);
}

// R_Calc may hold fewer points than R_Data, and YOf then gives 0 for it. With no current point the
// text shows N=-1 and zeros.
QString TFSelectCalc::ReadOutHint() const {
    const bool has = FCurIndex >= 0 && FCurIndex < R_Data.Count();
    const double x = has ? R_Data.GetX(FCurIndex) : 0.0;
    // The ordinates named as the legend names their curves.
    return QStringLiteral("|  N=") + QString::number(FCurIndex) + QStringLiteral("  X=") +
           FormatFixed(x, 4, 15) + QStringLiteral("  ") + ToQString(SData.Title) +
           QLatin1Char('=') + FormatFixed(has ? YOf(R_Data, FCurIndex) : 0.0, 3, 15) +
           QStringLiteral("  ") + ToQString(SCalc.Title) + QLatin1Char('=') +
           FormatFixed(has ? YOf(R_Calc, FCurIndex) : 0.0, 3, 15);
}

QString TFSelectCalc::StatusPanelText() const {
    return StatusPanel->text();
}

// TakeReadOut has to run before ReadOutHint, which reads FCurIndex. The status panel shows two
// positions: the cursor's own X and Y in brackets, then the values at the nearest data point.
void TFSelectCalc::Chart1MouseMove(const TChartMouse& m) {
    TakeReadOut(m);
    const QString hint = ReadOutHint();
    Chart1->SetHint(hint);
    StatusPanel->setText(QStringLiteral("(X=") + FormatFixed(FCursorX, 5, 15) +
                         QStringLiteral(",  Y=") + FormatFixed(FCursorY, 2, 15) +
                         QStringLiteral(")") + hint);
}

// Outside the plot nothing changes. Inside, the read-out is refreshed first, so that PlaceMark
// uses the point nearest to this click.
void TFSelectCalc::Chart1DblClick(const TChartMouse& m) {
    if (!m.inPlot) return;
    Chart1MouseMove(m);
    PlaceMark();
}

void TFSelectCalc::PlaceMark() {
    const bool red = RGSelelect->ItemIndex() == 1;
    rp::TKV_GetXYforSeries& mark = red ? R_Right : R_Left;
    // A mark holds one point, so the old one is cleared before the new one is added. It is moved
    // ahead of the setter below because that setter recalculates, and a calculation that reads
    // R_Left or R_Right must see the new place.
    if (FCurIndex >= 0 && FCurIndex < R_Data.Count()) {
        mark.Clear();
        mark.AddXY(R_Data.GetX(FCurIndex), R_Data.GetY(FCurIndex));
        mark.Refresh();
    }
    if (red)
        SetRightIndex(FCurIndex);
    else
        SetLeftIndex(FCurIndex);
}

void TFSelectCalc::AGSaveExecute() {
    RunGuarded([this] { Chart1->Export().SavePicture(); });
}

}  // namespace rpgui
