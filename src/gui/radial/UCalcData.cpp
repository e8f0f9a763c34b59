/*
 * Sets up a chart window in fixed steps: the chart and its curve, the actions, the two panels, the
 * menu, then the signal connections. SeriesXY holds the drawn curve; the array XY is tied to it
 * and to the chart, and is registered with the base form. Mouse moves from the chart reach
 * Chart1MouseMove, which asks the virtual ReadOutArray() for its data, so a descendant redirects
 * the read-out without replacing the handler.
 */
#include "gui/radial/UCalcData.h"
#include "gui/shell/QtText.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/model/NearestPoint.h"
#include "gui/shell/AppHint.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/UDM.h"
#include "gui/widgets/ChartCommands.h"
#include "gui/widgets/ChartExport.h"
#include "gui/widgets/KVChart.h"

namespace rpgui {

// The order matters: BuildCommands takes its actions from Chart1, and BuildChartPanel and
// BuildMenus place both the chart and those actions, so an earlier call would meet null pointers.
TFCalcData::TFCalcData(QWidget* parent) : TKVFormCommon(parent) {
    setObjectName(QStringLiteral("FCalcData"));
    setWindowTitle(QStringLiteral("FCalcData"));
    SetHelpPage(QStringLiteral("radial.html"));
    BuildCharts();
    BuildCommands();

    auto* body = new QWidget(this);
    auto* h = new QHBoxLayout(body);
    h->setContentsMargins(2, 2, 2, 2);
    h->setSpacing(4);
    h->addWidget(BuildPanel(body), 0);
    h->addWidget(BuildChartPanel(body), 1);
    SetCentralWidget(body);

    BuildMenus();
    Connect();
    resize(900, 560);
}

// The chart and the array it shows.
void TFCalcData::BuildCharts() {
    Chart1 = new TKVChart(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->SetLegendVisible(false);
    Chart1->SetBottomTitle(tr("2θ, град"));
    Chart1->SetLeftTitle(tr("I, имп."));
    SeriesXY.Title = ToStdString(tr("Массив данных"));
    SeriesXY.Color = 0x00A000;
    SeriesXY.LineWidth = 1;
    Chart1->AddSeries(&SeriesXY);
    XY.Name = "XY";
    XY.SetCaption(ToStdString(tr("Массив данных")));
    XY.SetSeries(&SeriesXY);
    XY.SetLink_Chart(Chart1);
    RegisterArray(&XY);
}

// The chart's clipboard commands, retitled, and "Сохранить график".
void TFCalcData::BuildCommands() {
    TChartCommands* cc = Chart1->Commands();
    // ABMP, AWMF and AEMF are the chart's own QAction objects, not copies, so the new texts show
    // wherever else the chart uses them.
    ABMP = cc->CopyBitmap;
    ABMP->setObjectName(QStringLiteral("ABMP"));
    ABMP->setText(tr("В карман в формате BMP"));
    AWMF = cc->CopyWmf;
    AWMF->setObjectName(QStringLiteral("AWMF"));
    AWMF->setText(tr("В карман в формате  WMF"));
    AEMF = cc->CopyEmf;
    AEMF->setObjectName(QStringLiteral("AEMF"));
    AEMF->setText(tr("В карман в формате EMF"));
    // The hints are copied from the texts, so this has to follow the setText calls above.
    for (QAction* a : {ABMP, AWMF, AEMF}) SetHint(a, a->text());
    AGSave = new QAction(tr("Сохранить график"), this);
    AGSave->setObjectName(QStringLiteral("AGSave"));
    AGSave->setIcon(DM().Picture(QStringLiteral("ActionSave")));
}

// The left panel, for the controls of descendants.
QWidget* TFCalcData::BuildPanel(QWidget* parent) {
    PanelLeft = new QWidget(parent);
    PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
    FLeftLayout = new QVBoxLayout(PanelLeft);
    FLeftLayout->setContentsMargins(2, 2, 2, 2);
    FLeftLayout->setSpacing(6);
    return PanelLeft;
}

// The chart under its tool bar.
QWidget* TFCalcData::BuildChartPanel(QWidget* parent) {
    auto* right = new QWidget(parent);
    auto* v = new QVBoxLayout(right);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    ToolBar1 = new QToolBar(right);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(22, 22));
    for (QAction* a : {ABMP, AWMF, AEMF, AGSave}) ToolBar1->addAction(a);
    ToolBar1->addSeparator();
    ToolBar1->addAction(Chart1->Commands()->PrintPreview);
    ToolBar1->addAction(Chart1->Commands()->ResetView);
    v->addWidget(ToolBar1);
    // Adding the chart to this layout reparents it from the window to the panel; the stretch of 1
    // gives it the height that the tool bar leaves.
    v->addWidget(Chart1, 1);
    return right;
}

// The menu merged into the main window.
void TFCalcData::BuildMenus() {
    MenuGraph = new QMenu(tr("График"), this);
    MenuGraph->setObjectName(QStringLiteral("MenuGraph"));
    for (QAction* a : {ABMP, AWMF, AEMF}) MenuGraph->addAction(a);
    MenuGraph->addSeparator();
    MenuGraph->addAction(AGSave);
    AddMergeMenu(MenuGraph, 10);
}

void TFCalcData::Connect() {
    connect(AGSave, &QAction::triggered, this, [this] { AGSaveExecute(); });
    connect(Chart1, &TKVChart::ChartMouseMove, this,
            [this](const TChartMouse& m) { Chart1MouseMove(m); });
}

TFCalcData::~TFCalcData() = default;

// Outside the plot area the index is -1, and the hint then reads N=-1 with zeros for X and Y; a
// negative result of the search is treated the same way, so GetX and GetY see no negative index.
void TFCalcData::Chart1MouseMove(const TChartMouse& m) {
    rp::TKV_GetXY& a = ReadOutArray();
    const int n = m.inPlot ? rp::NearestPointIndex(a, m.x) : -1;
    const double x = n >= 0 ? a.GetX(n) : 0, y = n >= 0 ? a.GetY(n) : 0;
    // The first arg fills %1; the two-string arg then fills %2 and %3 in one pass.
    Chart1->SetHint(QStringLiteral("|  N=%1  X=%2     Y=%3")
                        .arg(n)
                        .arg(FormatFixed(x, 4, 10), FormatFixed(y, 4, 10)));
}

void TFCalcData::AGSaveExecute() {
    // An exception from the export stops in RunGuarded instead of escaping into Qt's event loop.
    RunGuarded([this] { Chart1->Export().SavePicture(); });
}

}  // namespace rpgui
