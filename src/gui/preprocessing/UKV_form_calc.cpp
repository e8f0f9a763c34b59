/*
 * Builds a processing window that shows a profile, the last step's result and the accepted result
 * on one chart beside a text protocol. SetData fills the arrays through FCycle and starts the
 * protocol; a step then leaves its result in KV_Work, and accepting or undoing settles it. The
 * constructor's build steps depend on each other: the chart first, then the actions made from it,
 * then the widgets and menus that show those actions, and the signal connections last. Mouse
 * events over the chart end in ReadOut, which keeps the index of the current point.
 */
#include "gui/preprocessing/UKV_form_calc.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/common/FileUtil.h"
#include "core/model/NearestPoint.h"
#include "gui/shell/ActionUtil.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/QtText.h"
#include "gui/shell/UDM.h"
#include "gui/shell/UDM_Export.h"
#include "gui/widgets/ChartCommands.h"
#include "gui/widgets/ChartExport.h"
#include "gui/widgets/KVChart.h"

namespace rpgui {

namespace {

// The button takes its text, tool tip and enabled state from the action, and a click triggers that
// action. Connect therefore wires only the actions, and disabling one also greys its button and
// menu item.
QToolButton* MakeToolButton(const char* name, QAction* action, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    return b;
}

// Gives an array its name and caption and binds it to a series and the chart. The offered flag
// goes to Exp_List_Enable: of the five arrays set up below, KV_Source, KV_Calc and KV_FON pass
// true.
void SetUpArray(rp::TKV_GetXYforSeries& a, const char* name, const QString& caption,
                rp::TKV_Series& s, TKVChart* chart, bool offered) {
    a.Name = name;
    a.SetCaption(ToStdString(caption));
    a.Exp_List_Enable = offered;
    a.SetSeries(&s);
    a.SetLink_Chart(chart);
}

// Gives 0 for an index the array does not have, so index 5 in an array of 3 points yields 0.
double YOf(const rp::TKV_GetXY& a, int i) {
    return i >= 0 && i < a.Count() ? a.GetY(i) : 0.0;
}

}  // namespace

// FCycle is declared after the arrays in the class, so the three passed to it are already
// constructed here; moving it above them would hand it objects whose constructors have not run.
Tform_calc::Tform_calc(QWidget* parent)
    : TKVFormCommon(parent), FCycle(KV_Source, KV_Work, KV_Calc) {
    // Closing the window deletes it, so it has to be created with new, and a pointer kept by a
    // caller is invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("form_calc"));
    SetHelpPage(QStringLiteral("processing.html"));
    resize(1100, 700);
    BuildCharts();
    BuildCommands();
    BuildPage();
    BuildMenus();
    Connect();
}

// The chart, its series and the arrays bound to them (the source series first).
void Tform_calc::BuildCharts() {
    Chart1 = new TKVChart(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->SetBottomTitle(tr("2θ, град"));
    Chart1->SetLeftTitle(tr("I, имп."));
    SSource.Title = ToStdString(tr("Исходный"));
    SSource.Color = 0x0000FF;
    SSource.Style = rp::SeriesStyle::Points;
    SSource.PointSize = 1;
    SCalculation.Title = ToStdString(tr("Расчёт"));
    SCalculation.Color = 0x00A000;
    SCalculation.LineWidth = 3;
    SDelta.Title = ToStdString(tr("Обработанный"));
    SDelta.Color = 0xFF0000;
    SFon.Title = ToStdString(tr("Фон"));
    SFon.Color = 0xFFCC00;
    SFon.LineWidth = 2;
    SWork.Title = ToStdString(tr("Рабочий"));
    SWork.Color = 0xFF00FF;
    SWork.ShowInLegend = false;  // stays empty
    for (rp::TKV_Series* s : {&SSource, &SCalculation, &SDelta, &SFon, &SWork})
        Chart1->AddSeries(s);
    SetUpArray(KV_Source, "KV_Source", tr("Исходный массив"), SSource, Chart1, true);
    SetUpArray(KV_Work, "KV_Work", tr("Рабочий массив"), SCalculation, Chart1, false);
    SetUpArray(KV_Calc, "KV_Calc", tr("Обработанный массив"), SDelta, Chart1, true);
    SetUpArray(KV_FON, "KV_FON", tr("Фон"), SFon, Chart1, true);
    // KV_delta is bound to SDelta, the same series as KV_Calc, so the two arrays share one curve,
    // one title and one colour on the chart.
    SetUpArray(KV_delta, "KV_delta", tr("Невязка"), SDelta, Chart1, false);
    for (rp::TKV_GetXY* a :
         {static_cast<rp::TKV_GetXY*>(&KV_Source), static_cast<rp::TKV_GetXY*>(&KV_Work),
          static_cast<rp::TKV_GetXY*>(&KV_Calc), static_cast<rp::TKV_GetXY*>(&KV_FON),
          static_cast<rp::TKV_GetXY*>(&KV_delta)})
        RegisterArray(a);
}

void Tform_calc::BuildCommands() {
    AAccept = MakeAction(this, QStringLiteral("AAccept"), tr("Принять"), tr("Принять изменения"));
    AAccept->setEnabled(false);
    AUndoMenu = MakeAction(this, QStringLiteral("AUndoMenu"), tr("Отменить"), tr("Отменить"));
    ASavePrt = MakeAction(this, QStringLiteral("ASavePrt"), tr("Сохранить"),
                          tr("Сохранить протокол в файл"));
    APrintPrt =
        MakeAction(this, QStringLiteral("APrintPrt"), tr("Напечатать"), tr("Напечатать протокол"));
    AErasePrt =
        MakeAction(this, QStringLiteral("AErasePrt"), tr("Стереть"), tr("Стереть протокол"));
    AMWord = MakeAction(this, QStringLiteral("AMWord"), QStringLiteral("Word"),
                        tr("Экспорт протокола в Word"));
    const TGraphActions graph = MakeGraphActions(Chart1->Commands(), this);
    ABMP = graph.BMP;
    AEMF = graph.EMF;
    AWMF = graph.WMF;
    AGSave = graph.GSave;
    AGPrint = graph.GPrint;
}

// The page "Обработка+График": the panel on the left, the chart on the right.
void Tform_calc::BuildPage() {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, tr("Обработка+График"));
    auto* pageLayout = new QHBoxLayout(TabSheet1);
    pageLayout->setContentsMargins(2, 2, 2, 2);
    auto* splitter = new QSplitter(Qt::Horizontal, TabSheet1);
    pageLayout->addWidget(splitter);
    QWidget* left = BuildPanel(splitter);
    BuildVisual(splitter);

    // Adding a widget that the splitter already holds moves it to the end, so these two calls fix
    // the order: index 0 is the panel and index 1 the chart group, as the stretch factors below
    // assume.
    splitter->addWidget(left);
    splitter->addWidget(GBVisual);
    // With factor 0 the panel keeps its width when the window is resized and the chart takes the
    // difference. The starting sizes, 330 and 770, add up to the width of 1100 set in the
    // constructor.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({330, 770});
    SetCentralWidget(PageControl1);
}

// The left column: the step groups of descendants, the transfer group, the protocol.
QWidget* Tform_calc::BuildPanel(QWidget* parent) {
    auto* left = new QWidget(parent);
    // Kept as a member because BuildProtocol adds to it and descendants reach it through
    // LeftPanelLayout(); it must be set before BuildProtocol runs.
    FLeftLayout = new QVBoxLayout(left);
    FLeftLayout->setContentsMargins(2, 2, 2, 2);
    FLeftLayout->setSpacing(6);
    GBTransfer = new QGroupBox(tr("Пересылка   (Work --> Calc)"), left);
    GBTransfer->setObjectName(QStringLiteral("GBTransfer"));
    auto* transfer = new QVBoxLayout(GBTransfer);
    BBAccept = new QPushButton(tr("Принять изменения"), GBTransfer);
    BBAccept->setObjectName(QStringLiteral("BBAccept"));
    BBAccept->setEnabled(false);
    BBUndo = new QPushButton(tr("Отменить  изменения"), GBTransfer);
    BBUndo->setObjectName(QStringLiteral("BBUndo"));
    transfer->addWidget(BBAccept);
    transfer->addWidget(BBUndo);
    FLeftLayout->addWidget(GBTransfer);
    BuildProtocol(left);
    return left;
}

// The protocol's title, its tool buttons and the protocol itself.
void Tform_calc::BuildProtocol(QWidget* left) {
    auto* prtBar = new QWidget(left);
    prtBar->setObjectName(QStringLiteral("PanelPrt"));
    auto* prtRow = new QHBoxLayout(prtBar);
    prtRow->setContentsMargins(0, 0, 0, 0);
    prtRow->setSpacing(2);
    LabelPrt = new QLabel(tr("Протокол  обработки"), prtBar);
    QFont bold = LabelPrt->font();
    bold.setBold(true);
    LabelPrt->setFont(bold);
    prtRow->addWidget(LabelPrt);
    prtRow->addStretch(1);
    SBSavePrt = MakeToolButton("SBSavePrt", ASavePrt, prtBar);
    SBPrintPrt = MakeToolButton("SBPrintPrt", APrintPrt, prtBar);
    SBErasePrt = MakeToolButton("SBErasePrt", AErasePrt, prtBar);
    SBMWord = MakeToolButton("SBMWord", AMWord, prtBar);
    for (QToolButton* b : {SBSavePrt, SBPrintPrt, SBErasePrt, SBMWord}) prtRow->addWidget(b);
    FLeftLayout->addWidget(prtBar);

    MPRT = new QPlainTextEdit(left);
    MPRT->setObjectName(QStringLiteral("MPRT"));
    // A fixed-pitch font without wrapping keeps each protocol line on one row and its characters
    // in even columns.
    MPRT->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MPRT->setLineWrapMode(QPlainTextEdit::NoWrap);
    MPRT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MPRT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FLeftLayout->addWidget(MPRT, 1);
}

// The visualisation group: which curves show, the chart's tool bar and the chart.
void Tform_calc::BuildVisual(QWidget* parent) {
    GBVisual = new QGroupBox(tr("Визуализация"), parent);
    GBVisual->setObjectName(QStringLiteral("GBVisual"));
    auto* visual = new QVBoxLayout(GBVisual);
    visual->setContentsMargins(2, 2, 2, 2);
    auto* checks = new QHBoxLayout;
    CBDelta = new QCheckBox(tr("Невязка"), GBVisual);
    CBDelta->setObjectName(QStringLiteral("CBDelta"));
    CBDelta->setChecked(true);
    CBFon = new QCheckBox(tr("Фон"), GBVisual);
    CBFon->setObjectName(QStringLiteral("CBFon"));
    CBFon->setChecked(true);
    checks->addWidget(CBDelta);
    checks->addWidget(CBFon);
    checks->addStretch(1);
    ChartBar = new QToolBar(QStringLiteral("ChartBar"), GBVisual);
    ChartBar->setIconSize(QSize(24, 24));
    for (QAction* a : {ABMP, AWMF, AEMF}) ChartBar->addAction(a);
    ChartBar->addSeparator();
    ChartBar->addAction(AGSave);
    ChartBar->addAction(AGPrint);
    ChartBar->addSeparator();
    ChartBar->addAction(Chart1->Commands()->ResetView);
    checks->addWidget(ChartBar);
    visual->addLayout(checks);
    visual->addWidget(Chart1, 1);
}

// The menus merged into the main window.
void Tform_calc::BuildMenus() {
    MChanges = new QMenu(tr("Изменения"), this);
    MChanges->addAction(AAccept);
    MChanges->addAction(AUndoMenu);
    AddMergeMenu(MChanges, 10);
    MProtocol = new QMenu(tr("Протокол"), this);
    MProtocol->addAction(ASavePrt);
    MProtocol->addAction(APrintPrt);
    MProtocol->addAction(AErasePrt);
    MProtocol->addSeparator();
    MProtocol->addAction(AMWord);
    AddMergeMenu(MProtocol, 10);
    MGraph = new QMenu(tr("График"), this);
    MGraph->addAction(AWMF);
    MGraph->addAction(AEMF);
    MGraph->addAction(ABMP);
    AddMergeMenu(MGraph, 10);
}

// AGSaveExecute is connected plainly because it calls RunGuarded itself. The button BBAccept and
// the action AAccept lead to the same BBAcceptClick.
void Tform_calc::Connect() {
    connect(AAccept, &QAction::triggered, this,
            [this] { RunGuarded([this] { BBAcceptClick(); }); });
    connect(ASavePrt, &QAction::triggered, this,
            [this] { RunGuarded([this] { SBSavePrtClick(); }); });
    connect(APrintPrt, &QAction::triggered, this, [this] { SBPrintPrtClick(); });
    connect(AErasePrt, &QAction::triggered, this, [this] { SBErasePrtClick(); });
    connect(AMWord, &QAction::triggered, this, [this] { RunGuarded([this] { SBMWordClick(); }); });
    connect(AGSave, &QAction::triggered, this, [this] { AGSaveExecute(); });
    connect(BBAccept, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { BBAcceptClick(); }); });
    connect(BBUndo, &QPushButton::clicked, this, [this] { RunGuarded([this] { BBUndoClick(); }); });
    connect(Chart1, &TKVChart::ChartMouseMove, this,
            [this](const TChartMouse& m) { Chart1MouseMove(m); });
    connect(Chart1, &TKVChart::ChartMouseDoubleClick, this,
            [this](const TChartMouse& m) { Chart1DblClick(m); });
}

// The destructor body runs before any member is destroyed, so the arrays let go of their series
// while those series still exist.
Tform_calc::~Tform_calc() {
    for (rp::TKV_GetXYforSeries* a : {&KV_Source, &KV_Work, &KV_Calc, &KV_FON, &KV_delta})
        a->SetSeries(nullptr);
}

void Tform_calc::SetData(rp::TKV_GetXY& array, const QString& caption, int copyMode) {
    // Open has to come first: the range line below is built from KV_Source, which Open fills from
    // the array. Clearing the memo drops the protocol of an earlier source.
    FCycle.Open(array, copyMode);
    MPRT->clear();
    MPRT->appendPlainText(tr("Открыт %1").arg(caption));
    MPRT->appendPlainText(
        QString::fromStdString(rp::SourceRangeLine(KV_Source, copyMode, DecimalSeparator())));
    Chart1->SetTitle(caption);
    Chart1->ResetView();
    EnableAccept(false);
}

void Tform_calc::EnableAccept(bool on) {
    BBAccept->setEnabled(on);
    // The menu item is only ever disabled: acceptance goes through the button.
    if (!on) AAccept->setEnabled(false);
}

void Tform_calc::AppendProtocol(const rp::TKV_TextList& lines) {
    for (const std::string& line : lines) MPRT->appendPlainText(QString::fromStdString(line));
}

// FCycle.Accept() does the copying and returns the lines for the protocol. The button is disabled
// last: if Accept throws, it stays enabled and the protocol gets nothing; after a success the same
// step cannot be accepted again with it.
void Tform_calc::BBAcceptClick() {
    AppendProtocol(FCycle.Accept());
    EnableAccept(false);
}

// The protocol stays as it is, since a step's lines reach it only on acceptance. BBUndo is not
// disabled here, so a click with no step waiting also calls Undo.
void Tform_calc::BBUndoClick() {
    FCycle.Undo();
    EnableAccept(false);
}

QStringList Tform_calc::ProtocolLines() const {
    return TextLines(MPRT->toPlainText());
}

// Builds the whole text first and hands it over in one call. Every line ends with CR LF, the last
// one too: the lines a and b are written as a, CR LF, b, CR LF.
void Tform_calc::SaveProtocol(const QString& fileName) const {
    std::string text;
    for (const QString& line : ProtocolLines()) {
        text += line.toStdString();
        text += "\r\n";
    }
    rp::SaveFileAtomically(QFile::encodeName(fileName).toStdString(), text);
}

void Tform_calc::SBSavePrtClick() {
    FileDialogOptions o;
    o.fileName = QStringLiteral("Protokol");
    o.defaultExt = QStringLiteral("txt");
    o.filter = QStringLiteral("Text (*.txt)|*.txt|Protokol  (*.prt)|*.prt");
    o.filterIndex = 1;
    const FileDialogResult r = Prompts().SaveFileName(o);
    if (!r.accepted) return;
    SaveProtocol(r.fileName);
}

void Tform_calc::SBPrintPrtClick() {
    Prompts().ShowMessage(tr("Опция отключена !"));
}

void Tform_calc::SBErasePrtClick() {
    MPRT->clear();
}

void Tform_calc::SBMWordClick() {
    DM().ExportMemoToWord(*MPRT, windowTitle());
}

void Tform_calc::AGSaveExecute() {
    RunGuarded([this] { Chart1->Export().SavePicture(); });
}

// Finds the nearest source point by abscissa only and uses its index for all three arrays, which
// works because KV_Work and KV_Calc start as copies of KV_Source. Outside the plot n is -1, so the
// text shows N=-1 and zeros. FCurIndex is set even then, which drops the previous point.
QString Tform_calc::ReadOut(double x, bool inPlot) {
    const int n = inPlot ? rp::NearestPointIndex(SSource, x) : -1;
    FCurIndex = n;
    const bool has = n >= 0 && n < KV_Source.Count();
    // The ordinates named as the legend names their curves.
    auto name = [](const rp::TKV_Series& s) {
        return QStringLiteral("  ") + ToQString(s.Title) + QLatin1Char('=');
    };
    // KV_Work is labelled with the title of SCalculation and KV_Calc with that of SDelta, because
    // BuildCharts bound them to those series; changing a binding means changing the label here.
    return QStringLiteral("|  N=") + QString::number(n) + QStringLiteral("  X=") +
           FormatFixed(has ? KV_Source.GetX(n) : 0.0, 4, 15) + name(SSource) +
           FormatFixed(has ? KV_Source.GetY(n) : 0.0, 4, 15) + name(SCalculation) +
           FormatFixed(has ? YOf(KV_Work, n) : 0.0, 0, 15) + name(SDelta) +
           FormatFixed(has ? YOf(KV_Calc, n) : 0.0, 0, 15);
}

void Tform_calc::Chart1MouseMove(const TChartMouse& m) {
    Chart1->SetHint(ReadOut(m.x, m.inPlot));
}

// An empty source only brings up the message and leaves FSelectedIndex alone. Otherwise the
// read-out runs first, so that FCurIndex belongs to this click and not to an earlier move; a
// double click outside the plot thus selects -1.
void Tform_calc::Chart1DblClick(const TChartMouse& m) {
    if (KV_Source.Count() == 0) {
        Prompts().ShowMessage(tr("Данные для обработки не годятся !!"));
        return;
    }
    Chart1MouseMove(m);
    FSelectedIndex = FCurIndex;
}

}  // namespace rpgui
