/*
 * Builds the common peak window and gives its commands their default behaviour. The constructor
 * makes the chart and the actions first, then the table panel, pages and menus that show them, and
 * connects the actions last. An array enters through SetData, which copies it into XY; XY is bound
 * to SeriesWork, a series on Chart1. Mouse moves over the chart go the other way: ReadOut finds
 * the nearest point of a series and turns it into the hint text. Descendants change a command by
 * overriding its handler and add their controls and curves through the helpers near the end.
 */
#include "gui/peaks/UCalcMax.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/files/FileDialogs.h"
#include "core/files/Tf4Table.h"
#include "core/model/NearestPoint.h"
#include "gui/shell/ActionUtil.h"
#include "gui/shell/AppHint.h"
#include "gui/shell/Frame.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/QtText.h"
#include "gui/shell/UDM.h"
#include "gui/widgets/ChartCommands.h"
#include "gui/widgets/ChartExport.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVStringGrid.h"

namespace rpgui {

namespace {

// Icons are drawn on a 48 by 48 pixmap and scaled down to the 22 pixels of the tool bars, so the
// coordinates below are in the 48-pixel square.
constexpr int kIcon = 48;
constexpr int kTableMaxRow = 20;

// Two arrow heads on a circle: "refresh".
QIcon RefreshIcon() {
    QPixmap pm(kIcon, kIcon);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(30, 120, 60);
    p.setPen(QPen(ink, 5, Qt::SolidLine, Qt::RoundCap));
    const QRectF r(9, 9, 30, 30);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arcs run from 30 to 180 and from 210 to 360 degrees, which leaves two gaps of 30 degrees
    // beside the arrow heads.
    p.drawArc(r, 30 * 16, 150 * 16);
    p.drawArc(r, 210 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    QPainterPath a;
    // This head sits at the 30 degree end of the first arc: the circle has its centre at (24, 24)
    // and radius 15, so that end is near (37, 16.5). The second head mirrors it at 210 degrees,
    // near (11, 31.5).
    a.moveTo(37, 2);
    a.lineTo(44, 17);
    a.lineTo(28, 16);
    a.closeSubpath();
    p.drawPath(a);
    QPainterPath b;
    b.moveTo(11, 46);
    b.lineTo(4, 31);
    b.lineTo(20, 32);
    b.closeSubpath();
    p.drawPath(b);
    return QIcon(pm);
}

// A sheet with a red cross: "clear the results".
QIcon ClearIcon() {
    QPixmap pm(kIcon, kIcon);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 70, 80), 2.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 4, 28, 38));
    p.setPen(QPen(QColor(150, 150, 160), 2));
    for (int y : {12, 18, 24, 30}) p.drawLine(QLineF(13, y, 31, y));
    p.setPen(QPen(QColor(200, 30, 30), 6, Qt::SolidLine, Qt::RoundCap));
    // The cross is drawn last so that it lies over the sheet and its lines; it reaches past the
    // sheet's right edge at x = 36.
    p.drawLine(QLineF(24, 24, 42, 42));
    p.drawLine(QLineF(42, 24, 24, 42));
    return QIcon(pm);
}

QToolBar* MakeToolBar(QWidget* parent, const QString& name) {
    auto* tb = new QToolBar(parent);
    tb->setObjectName(name);
    tb->setIconSize(QSize(22, 22));
    tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return tb;
}

}  // namespace

TFCalcMax::TFCalcMax(QWidget* parent) : TKVFormCommon(parent) {
    // Qt deletes the window when it is closed, so it must be created with new, and a pointer kept
    // elsewhere dangles after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("FCalcMax"));
    SetHelpPage(QStringLiteral("peaks.html"));
    // The order matters. BuildCommands takes actions from Chart1, the panel, pages and menus take
    // the actions, BuildPages adds to the splitter made by BuildPanel, and Connect needs both the
    // actions and the chart.
    BuildCharts();
    BuildCommands();
    BuildPanel();
    BuildPages();
    BuildMenus();
    Connect();
}

// The chart and the profile under study.
void TFCalcMax::BuildCharts() {
    Chart1 = new TKVChart(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->SetLegendVisible(false);
    Chart1->SetBottomTitle(tr("2θ, град"));
    Chart1->SetLeftTitle(tr("I, имп."));
    SeriesWork.Title = ToStdString(tr("Данные"));
    SeriesWork.Color = 0xFF00FF;
    SeriesWork.ShowInLegend = false;
    // The chart is given the address of the member, and ReadOut later compares the chart's series
    // with that address to recognise the profile.
    Chart1->AddSeries(&SeriesWork);
    XY.Name = "XY";
    XY.SetCaption(ToStdString(tr("Массив данных")));
    XY.Exp_List_Enable = true;
    XY.SetSeries(&SeriesWork);
    XY.SetLink_Chart(Chart1);
    // Registered during base construction, so XY comes before the arrays a descendant registers in
    // its own constructor.
    RegisterArray(&XY);
}

// The window's commands: the table's, the chart's own retitled, the memo's.
void TFCalcMax::BuildCommands() {
    ARefresh = MakeAction(QStringLiteral("ARefresh"), tr("Обновить"), tr("Обновить табличку"));
    ARefresh->setIcon(RefreshIcon());
    APrint = MakeAction(QStringLiteral("APrint"), tr("Печать"), tr("Печатать табличку"));
    AWord =
        MakeAction(QStringLiteral("AWord"), tr("Экспорт в Word"), tr("Экспорт таблицы в  MS Word"));
    AWord->setIcon(DM().Picture(QStringLiteral("AWord")));
    AExcel = MakeAction(QStringLiteral("AExcel"), tr("Экспорт в Excel"), tr("Экспорт в Excel"));
    AExcel->setIcon(DM().Picture(QStringLiteral("AExcel")));
    ATLoad = MakeAction(QStringLiteral("ATLoad"), tr("Загрузить табличку"),
                        tr("Загрузить табличку из файла"));
    ATLoad->setIcon(DM().Picture(QStringLiteral("ActionOpen")));
    ATSave = MakeAction(QStringLiteral("ATSave"), tr("Сохранить табличку"),
                        tr("Сохранить табличку в файл"));
    ATSave->setIcon(DM().Picture(QStringLiteral("ActionSave")));
    AExcelFile = MakeAction(QStringLiteral("AExcelFile"), tr("Сохранить как файл Excel"),
                            tr("Сохранить как файл Excel"));
    AExcelFile->setIcon(TChartCommands::TextIcon(QStringLiteral("XLS"), QColor(0x21, 0x73, 0x46)));

    TChartCommands* cc = Chart1->Commands();
    // The actions taken with TakeChartAction are the chart's own commands, so Connect lists no
    // handler for them. AGSave is a new action and does need one.
    ABMP = TakeChartAction(cc->CopyBitmap, QStringLiteral("ABMP"), QStringLiteral("ABMP"));
    AEMF = TakeChartAction(cc->CopyEmf, QStringLiteral("AEMF"), QStringLiteral("AEMF"));
    AWMF = TakeChartAction(cc->CopyWmf, QStringLiteral("AWMF"), QStringLiteral("AWMF"));
    AGSave = MakeAction(QStringLiteral("AGSave"), QStringLiteral("AGSave"),
                        tr("Сохранить график в файле"));
    AGSave->setIcon(DM().Picture(QStringLiteral("ActionSave")));
    AGPrint = TakeChartAction(cc->PrintPreview, QStringLiteral("AGPrint"), tr("Печать графика"));
    SetHint(AGPrint, tr("Печать графика с предпросмотром"));
    // APrint was created above, but its icon is borrowed from the chart's print command, which is
    // reached only through cc.
    APrint->setIcon(cc->Print->icon());

    AMWord = MakeAction(QStringLiteral("AMWord"), tr("Результаты в WORD"), tr("Результаты в WORD"));
    AMWord->setIcon(DM().Picture(QStringLiteral("AWord")));
    AMPrint =
        MakeAction(QStringLiteral("AMPrint"), tr("Печать результатов"), tr("Печать результатов"));
    AMPrint->setIcon(cc->Print->icon());
    AMSave = MakeAction(QStringLiteral("AMSave"), tr("Сохранить результаты"),
                        tr("Сохранить результаты"));
    AMSave->setIcon(DM().Picture(QStringLiteral("ActionSave")));
    AMClear =
        MakeAction(QStringLiteral("AMClear"), tr("Стереть результаты"), tr("Стереть результаты"));
    AMClear->setIcon(ClearIcon());
}

// The left panel: the table and its tool bar.
void TFCalcMax::BuildPanel() {
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Neither side can be dragged down to nothing, so the table and the pages both stay reachable.
    Splitter1->setChildrenCollapsible(false);
    PanelLeft = new QWidget(Splitter1);
    PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
    // Kept in a member because AddBelowTable appends to this layout after construction.
    FLeftLayout = new QVBoxLayout(PanelLeft);
    FLeftLayout->setContentsMargins(0, 0, 0, 0);
    FLeftLayout->setSpacing(2);
    ToolBarTable = MakeToolBar(PanelLeft, QStringLiteral("ToolBarTable"));
    for (QAction* a : {ARefresh, APrint, AWord, AExcel}) ToolBarTable->addAction(a);
    ToolBarTable->addSeparator();
    for (QAction* a : {ATLoad, ATSave, AExcelFile}) ToolBarTable->addAction(a);
    FLeftLayout->addWidget(ToolBarTable);
    SG = new TKVStringGrid(PanelLeft);
    SG->setObjectName(QStringLiteral("SG"));
    // The table takes the spare height; widgets put below it with the default stretch of 0 get
    // none of it.
    FLeftLayout->addWidget(SG, 1);
    // The panel has to be the splitter's first widget, since BuildPages sets the stretch factors
    // by index.
    Splitter1->addWidget(PanelLeft);
}

// The pages on the right: the chart, the options and the results; the results page first.
void TFCalcMax::BuildPages() {
    PageControl1 = new QTabWidget(Splitter1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    BuildGraphPage();
    BuildOptionsPage();
    BuildResultsPage();
    // Without this the chart page would stay current, as QTabWidget selects the first tab added.
    PageControl1->setCurrentWidget(TSResults);

    Splitter1->addWidget(PageControl1);
    // Extra window width goes to the pages while the table panel keeps its own.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // The two widths add up to 980, the width given by sizeHint.
    Splitter1->setSizes({330, 650});
    SetCentralWidget(Splitter1);
}

void TFCalcMax::BuildGraphPage() {
    TSGraph = new QWidget(PageControl1);
    TSGraph->setObjectName(QStringLiteral("TSGraph"));
    auto* graphLayout = new QVBoxLayout(TSGraph);
    graphLayout->setContentsMargins(2, 2, 2, 2);
    graphLayout->setSpacing(2);
    ToolBarGraph = MakeToolBar(TSGraph, QStringLiteral("ToolBarGraph"));
    for (QAction* a : {ABMP, AEMF, AWMF, AGSave, AGPrint}) ToolBarGraph->addAction(a);
    ToolBarGraph->addSeparator();
    CBIN = new QCheckBox(tr("В пределах графика"), ToolBarGraph);
    CBIN->setObjectName(QStringLiteral("CBIN"));
    ToolBarGraph->addWidget(CBIN);
    graphLayout->addWidget(ToolBarGraph);
    GraphSplitter = new QSplitter(Qt::Vertical, TSGraph);
    GraphSplitter->setObjectName(QStringLiteral("GraphSplitter"));
    GraphSplitter->setChildrenCollapsible(false);
    // This moves Chart1 from the window, its first parent, into the splitter.
    GraphSplitter->addWidget(Chart1);
    graphLayout->addWidget(GraphSplitter, 1);
    PageControl1->addTab(TSGraph, tr("График"));
}

void TFCalcMax::BuildOptionsPage() {
    TSOptions = new QWidget(PageControl1);
    TSOptions->setObjectName(QStringLiteral("TSOptions"));
    FOptionsLayout = new QVBoxLayout(TSOptions);
    // The stretch must remain the last item: it pushes the options to the top, and
    // AddOptionsWidget relies on its position.
    FOptionsLayout->addStretch(1);
    PageControl1->addTab(TSOptions, tr("Опции"));
}

void TFCalcMax::BuildResultsPage() {
    TSResults = new QWidget(PageControl1);
    TSResults->setObjectName(QStringLiteral("TSResults"));
    auto* resultsLayout = new QVBoxLayout(TSResults);
    resultsLayout->setContentsMargins(2, 2, 2, 2);
    resultsLayout->setSpacing(2);
    ToolBarMemo = MakeToolBar(TSResults, QStringLiteral("ToolBarMemo"));
    for (QAction* a : {AMWord, AMPrint, AMSave, AMClear}) ToolBarMemo->addAction(a);
    resultsLayout->addWidget(ToolBarMemo);
    Memo1 = new QPlainTextEdit(TSResults);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Long result lines stay unbroken, so columns of text keep their alignment; the horizontal
    // scroll bar reaches the rest.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    resultsLayout->addWidget(Memo1, 1);
    PageControl1->addTab(TSResults, tr("Результаты"));
}

// The menus, merged into the main menu.
void TFCalcMax::BuildMenus() {
    MenuMax = new QMenu(tr("Максимум"), this);
    MenuMax->setObjectName(QStringLiteral("MenuMax"));
    // The load, save and Excel file commands are offered on the table tool bar only, not in this
    // menu.
    for (QAction* a : {ARefresh, APrint, AWord, AExcel}) MenuMax->addAction(a);
    AddMergeMenu(MenuMax, 10);
    MenuGraph = new QMenu(tr("График"), this);
    MenuGraph->setObjectName(QStringLiteral("MenuGraph"));
    for (QAction* a : {ABMP, AEMF, AWMF}) MenuGraph->addAction(a);
    MenuGraph->addSeparator();
    MenuGraph->addAction(AGSave);
    AddMergeMenu(MenuGraph, 10);
    MenuResults = new QMenu(tr("Результаты"), this);
    MenuResults->setObjectName(QStringLiteral("MenuResults"));
    for (QAction* a : {AMWord, AMPrint, AMSave, AMClear}) MenuResults->addAction(a);
    AddMergeMenu(MenuResults, 10);
}

// The handlers are virtual, and a call through a member pointer still picks the override of the
// actual object. A descendant's ARefreshExecute therefore runs through the connection made here,
// and connecting the action again would run it twice.
void TFCalcMax::Connect() {
    // Each action calls the (overridable) handler of the same name.
    ConnectCommands(this, {
                              {ARefresh, &TFCalcMax::ARefreshExecute},
                              {APrint, &TFCalcMax::APrintExecute},
                              {AWord, &TFCalcMax::AWordExecute},
                              {AExcel, &TFCalcMax::AExcelExecute},
                              {ATLoad, &TFCalcMax::ATLoadExecute},
                              {ATSave, &TFCalcMax::ATSaveExecute},
                              {AExcelFile, &TFCalcMax::AExcelFileExecute},
                              {AGSave, &TFCalcMax::AGSaveExecute},
                              {AMWord, &TFCalcMax::AMWordExecute},
                              {AMPrint, &TFCalcMax::AMPrintExecute},
                              {AMSave, &TFCalcMax::AMSaveExecute},
                              {AMClear, &TFCalcMax::AMClearExecute},
                          });

    // Unlike the commands, this call does not pass through RunCommand, so an override of
    // Chart1MouseMove must not let an exception escape into Qt's event handling.
    connect(Chart1, &TKVChart::ChartMouseMove, this,
            [this](const TChartMouse& m) { Chart1MouseMove(m); });
}

TFCalcMax::~TFCalcMax() = default;

QAction* TFCalcMax::MakeAction(const QString& name, const QString& caption, const QString& hint) {
    // The qualification is needed: inside the class the plain name finds this member, which hides
    // the free function.
    return rpgui::MakeAction(this, name, caption, hint);
}

void TFCalcMax::RunCommand(const std::function<void()>& f) {
    RunGuarded(f);
}

// The window's own title is read here and not in the base constructor, because descendants set
// theirs later. It is stored once, so a second array replaces the suffix: "FCalcMax — A" becomes
// "FCalcMax — B", not "FCalcMax — A — B".
void TFCalcMax::SetData(rp::TKV_GetXY& array, const QString& caption, int copyMode) {
    rp::CopyByMode(XY, array, copyMode);
    Chart1->SetTitle(caption);
    XY.Refresh();
    // Two windows on two arrays (a Fourier window on each peak) are told apart in the window
    // list and the array selection: the caption names the array.
    if (FOwnTitle.isEmpty()) FOwnTitle = windowTitle();
    // With an empty caption the window title stays as it was, even if it names an earlier array,
    // while the chart title has already been set to the empty text.
    if (caption.isEmpty()) return;
    const QString title = FOwnTitle + QStringLiteral(" — ") + caption;
    // Without a main form the title is used as it is, with no check for uniqueness.
    setWindowTitle(MainForm() ? MainForm()->UniqueTitle(title, this) : title);
}

// ---- table commands ----

void TFCalcMax::ARefreshExecute() {
    Prompts().ShowMessage(tr("Опция отключена"));
}

void TFCalcMax::APrintExecute() {
    Prompts().ShowMessage(tr("функция не реализована!"));
}

void TFCalcMax::AWordExecute() {
    DM().ExportGridToWord(SG->ToGrid(), windowTitle());
}

void TFCalcMax::AExcelExecute() {
    DM().ExportGridToExcel(SG->ToGrid(), windowTitle());
}

void TFCalcMax::ATLoadExecute() {
    // Loading works on a copy of the table; when LoadTableFile returns false the copy is dropped
    // and SG keeps its contents.
    rp::TStringGrid grid = SG->ToGrid();
    try {
        if (!DM().LoadTableFile(grid, rp::toSkipRow0 | rp::toSkipCol0, kTableMaxRow)) return;
    } catch (...) {
        // The rows read before the fault stay, as the reader leaves them.
        SG->FromGrid(grid);
        // Rethrown so that the caller, normally RunCommand, still reports the error after the
        // partial table has been shown.
        throw;
    }
    SG->FromGrid(grid);
}

void TFCalcMax::ATSaveExecute() {
    DM().SaveTableFile(SG->ToGrid(), windowTitle(), 0);
}

void TFCalcMax::AExcelFileExecute() {
    if (DM().ExecuteFileDialog(rp::SDExcel()).isEmpty()) return;
    Prompts().ShowMessage(tr("Отключено!!"));
}

// ---- chart commands ----

void TFCalcMax::AGSaveExecute() {
    // Guarded here as well, so a failed save is reported even when the method is called directly
    // and not through its action.
    RunGuarded([this] { Chart1->Export().SavePicture(); });
}

// ---- memo commands ----

void TFCalcMax::AMWordExecute() {
    DM().ExportMemoToWord(*Memo1, windowTitle());
}

void TFCalcMax::AMPrintExecute() {
    DM().PrintMemo(*Memo1);
}

void TFCalcMax::AMSaveExecute() {
    Prompts().ShowMessage(tr("Опция отключена"));
}

void TFCalcMax::AMClearExecute() {
    // The question comes first because clear() also discards the memo's undo history, so the text
    // cannot be brought back.
    if (Prompts().AskYesNo(tr("Очистить протокол?"), MsgKind::Confirmation, Answer::No))
        Memo1->clear();
}

void TFCalcMax::AddMemoLines(const QStringList& lines) {
    for (const QString& l : lines) Memo1->appendPlainText(l);
    // appendPlainText follows the text only if the view was already at the end, so the bar is
    // moved there explicitly. An empty list still scrolls to the end.
    Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
}

// ---- placing controls ----

void TFCalcMax::AddOptionsWidget(QWidget* w) {
    // The last item is the stretch, so the widget goes just before it. With the stretch alone
    // count() is 1 and the index is 0; the next widget gets index 1, below the first.
    FOptionsLayout->insertWidget(FOptionsLayout->count() - 1, w);
}

void TFCalcMax::AddOptionsRow(const QString& label, QWidget* field) {
    // The form is created with the first labelled row and takes its place on the page then. Later
    // rows join the same form, so adding row A, widget W and row B shows A, B, W from top to
    // bottom.
    if (!FOptionsForm) {
        auto* box = new QWidget(TSOptions);
        FOptionsForm = new QFormLayout(box);
        FOptionsForm->setContentsMargins(0, 0, 0, 0);
        FOptionsForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        AddOptionsWidget(box);
    }
    FOptionsForm->addRow(label, field);
}

void TFCalcMax::AddBelowTable(QWidget* w, int stretch) {
    // Widgets appear below SG in the order of the calls.
    FLeftLayout->addWidget(w, stretch);
}

// ---- mouse read-out ----

void TFCalcMax::AddCurve(rp::TKV_Series& s, rp::TKV_GetXYforSeries& a, const char* name,
                         const QString& caption, uint32_t color) {
    // One text serves as both the series title and the array caption, so the legend and the array
    // agree.
    const std::string title = ToStdString(caption);
    s.Title = title;
    s.Color = color;
    s.LineWidth = 2;
    // The series is passed by address and must live as long as the chart uses it. The order of
    // calls counts too: by default ReadOut follows the series added last. The array is not
    // registered here, so a caller that wants it offered for selection calls RegisterArray itself.
    Chart1->AddSeries(&s);
    a.Name = name;
    a.SetCaption(title);
    a.SetSeries(&s);
    a.SetLink_Chart(Chart1);
}

void TFCalcMax::ShowProfileAsPoints(const QString& title, uint32_t color) {
    // Only the fields of the series are set, with no redraw. The caption of XY stays as it was,
    // but ReadOut names the profile by this new title.
    SeriesWork.Title = ToStdString(title);
    SeriesWork.Style = rp::SeriesStyle::Points;
    SeriesWork.PointSize = 2;
    SeriesWork.Color = color;
    SeriesWork.ShowInLegend = true;
}

QString TFCalcMax::ReadOut(const TChartMouse& m, const rp::TKV_Series* over) const {
    // The constructor adds SeriesWork, so there is a last series even when a descendant adds no
    // curve.
    const rp::TKV_Series* s = over ? over : Chart1->Series(Chart1->SeriesCount() - 1);
    QString prefix;
    // An index of -1 means that no point was found, and the coordinates below then fall back to 0.
    int n = -1;
    if (m.inPlot && s) {
        // The position in the axes of the last series (a series may use the right axis).
        const bool right = Chart1->SeriesAxis(s) == TChartValueAxis::Right;
        prefix = QStringLiteral("(X=") + Chart1->FormatAxisValue(m.x, true) +
                 QStringLiteral(", Y=") + Chart1->FormatAxisValue(right ? m.yRight : m.y, false) +
                 QStringLiteral(")");
        // The nearest point is sought by X alone; the height of the mouse has no influence. The
        // same index is then used on XY, so the profile value belongs to the same X only if both
        // hold the same points in the same order.
        n = rp::NearestPointIndex(*s, m.x);
    }
    const double px = n >= 0 ? s->X(n) : 0;
    const double py = n >= 0 ? s->Y(n) : 0;
    // X and Y here are the values of the point itself with four decimals, while the prefix gives
    // the mouse position in the format of the axes.
    QString text = prefix + QStringLiteral("  N=") + QString::number(n) + QStringLiteral("  X=") +
                   FormatFixed(px, 4, 15) + QStringLiteral("  Y=") + FormatFixed(py, 4, 15);
    // The profile at that index, named as its curve is (unless it is the curve read as Y).
    if (s != &SeriesWork)
        text += QStringLiteral("  ") + ToQString(SeriesWork.Title) + QLatin1Char('=') +
                FormatFixed(XY.GetY(n), 0, 15);
    return text;
}

void TFCalcMax::Chart1MouseMove(const TChartMouse& m) {
    // No series is passed, so the last one is read; an override can pass another to ReadOut.
    Chart1->SetHint(ReadOut(m));
}

}  // namespace rpgui
