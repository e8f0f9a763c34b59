/*
 * Lets the user build a curve out of analytic elements, edit their parameters, draw the result
 * beside a measured array and keep the elements in files. Model holds the elements, and the tree
 * TV mirrors it row by row, so a row number doubles as an element index; FCurrent keeps the
 * current one, or -1. A change of selection runs TVChanging, which sets FCurrent and lists the
 * parameters, then TVClick, which fills the fields from it. Adding, deleting and loading must
 * leave tree and Model with matching rows before the editor follows. The curves wait for
 * RefreshAll.
 */
#include "gui/fitting/UModelProfile.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/common/Language.h"
#include "core/files/FileDialogs.h"
#include "core/model/ShapeTable.h"
#include "gui/shell/AppHint.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/QtText.h"
#include "gui/shell/UDM.h"
#include "gui/widgets/ChartCommands.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVComb.h"
#include "gui/widgets/KVStringGrid.h"

namespace rpgui {

namespace {

std::string FileArg(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

// Upper limit shared by the Count spin box and SetGridTexts, so a count restored from a file is
// held to the same range as a typed one.
constexpr int kMaxModelPoints = 10'000'000;

// A bell on a base line: blue and symmetric, or orange and leaning to the right.
QIcon DrawElementIcon(bool symmetric) {
    const int s = 32;
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = symmetric ? QColor(30, 90, 200) : QColor(215, 110, 20);
    QPainterPath path;
    const double c = symmetric ? 16 : 12;
    for (int i = 0; i <= 60; ++i) {
        const double x = 2 + i * 28.0 / 60;
        const double t = x - c;
        const double w = symmetric || t < 0 ? 4.0 : 8.0;
        // Pixel y grows downwards, so the top of the bell is at y = 28 - 24 = 4, one half width w
        // away it is 28 - 12 = 16, and far out it nears 28. The asymmetric bell has w = 4 on the
        // left and 8 on the right, which gives the long right tail.
        const double y = 28 - 24 / (1 + (t / w) * (t / w));
        if (i == 0)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    QPainterPath fill = path;
    fill.lineTo(30, 29);
    fill.lineTo(2, 29);
    fill.closeSubpath();
    QColor pale = ink;
    pale.setAlpha(70);
    p.setPen(Qt::NoPen);
    p.setBrush(pale);
    p.drawPath(fill);
    p.setPen(QPen(ink, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.drawLine(QPointF(1, 29.5), QPointF(31, 29.5));
    return QIcon(pm);
}

QLineEdit* MakeEdit(const QString& name, const QString& text, QWidget* parent) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    return e;
}

}  // namespace

// Both icons are drawn at the first call and then shared by all nodes. Static locals are used
// instead of globals because a QPixmap may be made only once the QGuiApplication exists.
QIcon TFModelProfile::ElementIcon(bool symmetric) {
    static const QIcon sym = DrawElementIcon(true);
    static const QIcon asym = DrawElementIcon(false);
    return symmetric ? sym : asym;
}

// The order matters: BuildMenus places actions that BuildCommands makes, and Connect needs the
// actions and controls of the earlier steps. With Connect last, filling the controls with their
// defaults runs none of the slots connected there, which would otherwise reach lists and status
// labels not yet made.
TFModelProfile::TFModelProfile(QWidget* parent) : TFCalcMax(parent) {
    setObjectName(QStringLiteral("FModelProfile"));
    setWindowTitle(tr("Моделирование профиля"));
    SetHelpPage(QStringLiteral("decomposition.html#model"));
    BuildCharts();
    HideTableCommands();
    BuildCommands();
    BuildMenus();
    BuildPanel();
    BuildStatusBar();
    Connect();
    PageControl1->setCurrentWidget(TSGraph);
    // The base's "Опции" page holds nothing of this window.
    PageControl1->setTabVisible(PageControl1->indexOf(TSOptions), false);
}

// The arrays and series: the model (the base's XY), the residual, the measured array.
void TFModelProfile::BuildCharts() {
    XY.SetCaption(ToStdString(tr("Модельный массив данных")));
    SeriesWork.Title = ToStdString(tr("Расчёт"));
    SeriesWork.ShowInLegend = true;
    SeriesLabels.Title = "";
    SeriesLabels.Color = 0x0000A0;
    SeriesLabels.Style = rp::SeriesStyle::Points;
    SeriesLabels.PointSize = 3;
    SeriesLabels.ShowInLegend = false;
    Chart1->AddSeries(&SeriesLabels);
    SeriesErr.Title = ToStdString(tr("Разность"));
    SeriesErr.Color = 0xFF0000;
    Chart1->AddSeries(&SeriesErr);
    KV_Err.Name = "KV_Err";
    KV_Err.SetCaption(ToStdString(tr("Невязка")));
    KV_Err.SetSeries(&SeriesErr);
    KV_Err.SetLink_Chart(Chart1);
    RegisterArray(&KV_Err);
    SeriesSource.Title = ToStdString(tr("Исходный"));
    SeriesSource.Color = 0x00A000;
    Chart1->AddSeries(&SeriesSource);
    KV_Source.Name = "KV_Source";
    KV_Source.SetCaption(ToStdString(tr("Исходный массив")));
    KV_Source.SetSeries(&SeriesSource);
    KV_Source.SetLink_Chart(Chart1);
    RegisterArray(&KV_Source);
    // With no measured array here, the read-out reports the model.
    MoveSeriesLast(&SeriesWork);
    // Both arrays are still empty, so this takes the residual and the measured curve out of the
    // legend and leaves the model's entry.
    UpdateLegend();
    Chart1->SetLegendVisible(true);
}

// The base's table and its commands are not offered.
void TFModelProfile::HideTableCommands() {
    SG->setVisible(false);
    ToolBarTable->setVisible(false);
    for (QAction* a : {APrint, AWord, AExcel, ATLoad, ATSave, AExcelFile}) {
        a->setVisible(false);
        a->setEnabled(false);
    }
}

// The profile commands.
void TFModelProfile::BuildCommands() {
    APLoad = MakeAction(QStringLiteral("APLoad"), tr("Загрузить профиль"),
                        tr("Загрузить профиль из файла"));
    APLoad->setIcon(DM().Picture(QStringLiteral("ActionOpen")));
    APAppend = MakeAction(QStringLiteral("APAppend"), tr("Добавить профиль"),
                          tr("Добавить элементы профиля из файла"));
    APAppend->setIcon(TChartCommands::TextIcon(QStringLiteral("+F"), QColor(0, 110, 150)));
    APSave = MakeAction(QStringLiteral("APSave"), tr("Сохранить профиль"),
                        tr("Сохранить профиль в файл"));
    APSave->setIcon(DM().Picture(QStringLiteral("ActionSave")));
    APADD =
        MakeAction(QStringLiteral("APADD"), tr("Добавить элемент"), tr("Добавить элемент профиля"));
    APADD->setIcon(TChartCommands::TextIcon(QStringLiteral("+"), QColor(20, 130, 40)));
    APDel = MakeAction(QStringLiteral("APDel"), tr("Удалить элемент"),
                       tr("Удалить выбранный элемент профиля"));
    APDel->setIcon(TChartCommands::TextIcon(QStringLiteral("−"), QColor(190, 30, 30)));
    ACalc = MakeAction(QStringLiteral("ACalc"), tr("Расчет параметров"),
                       tr("Расчет параметров элементов профиля"));
    ACalc->setIcon(DM().Picture(QStringLiteral("ADivKvorn")));
}

// The profile tool bar and the menu merged into the main window.
void TFModelProfile::BuildMenus() {
    ToolBarProfile = AddToolBar(tr("Профиль"));
    ToolBarProfile->setObjectName(QStringLiteral("ToolBarProfile"));
    for (QAction* a : {APLoad, APAppend, APSave}) ToolBarProfile->addAction(a);
    ToolBarProfile->addSeparator();
    for (QAction* a : {APADD, APDel}) ToolBarProfile->addAction(a);
    ToolBarProfile->addSeparator();
    for (QAction* a : {ARefresh, ACalc}) ToolBarProfile->addAction(a);

    MenuProfile = new QMenu(tr("Профиль"), this);
    MenuProfile->setObjectName(QStringLiteral("MenuProfile"));
    for (QAction* a : {APLoad, APAppend, APSave}) MenuProfile->addAction(a);
    MenuProfile->addSeparator();
    for (QAction* a : {APADD, APDel}) MenuProfile->addAction(a);
    MenuProfile->addSeparator();
    for (QAction* a : {ACalc, ARefresh}) MenuProfile->addAction(a);
    AddMergeMenu(MenuProfile, 10);
}

// The left panel below the (hidden) table: the kind of a new element, the settings pages,
// the elements, the parameter editor.
void TFModelProfile::BuildPanel() {
    auto* panel = new QWidget(PanelLeft);
    panel->setObjectName(QStringLiteral("PanelModel"));
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(4, 2, 4, 2);
    v->setSpacing(4);
    v->addWidget(BuildKindChoice(panel));
    v->addWidget(BuildSettings(panel));
    BuildElementList(panel, v);
    BuildParameterEditor(panel, v);
    AddBelowTable(panel, 1);

    Splitter1->setSizes({400, 720});
}

QWidget* TFModelProfile::BuildKindChoice(QWidget* parent) {
    // The kinds of the shape table, by their chooser texts; the first chosen.
    QStringList texts, kinds;
    // The two lists run in step: entry i of texts is what the user sees, entry i of kinds is the
    // kind number that APADDExecute reads back through ComboText().
    for (const rp::TShapeEntry& k : rp::ShapeTable()) {
        texts << QString::fromStdString(rp::Tr(k.ModelText));
        kinds << QString::number(k.Kind);
    }
    LCB = MakeChoiceCombo(parent, "LCB", texts, kinds, kinds.value(0));
    SetHint(LCB, tr("Тип нового элемента профиля"));
    return LCB;
}

// The settings pages: defaults of a new element, the grid of the model curve, labels.
QWidget* TFModelProfile::BuildSettings(QWidget* parent) {
    PCSettings = new QTabWidget(parent);
    PCSettings->setObjectName(QStringLiteral("PCSettings"));
    BuildDefaultsPage();
    BuildGridPage();
    BuildLabelsPage();
    PCSettings->setFixedHeight(PCSettings->sizeHint().height());
    return PCSettings;
}

// "Максимум": defaults of a new element.
void TFModelProfile::BuildDefaultsPage() {
    auto* tsMax = new QWidget(PCSettings);
    auto* maxLayout = new QVBoxLayout(tsMax);
    maxLayout->setContentsMargins(4, 4, 4, 4);
    auto* gbDefaults = new QGroupBox(tr("Параметры по умолчанию"), tsMax);
    auto* gd = new QHBoxLayout(gbDefaults);
    edx = MakeEdit(QStringLiteral("edx"), QStringLiteral("5"), gbDefaults);
    edy = MakeEdit(QStringLiteral("edy"), QStringLiteral("100"), gbDefaults);
    edw = MakeEdit(QStringLiteral("edw"), QStringLiteral("1"), gbDefaults);
    for (auto [label, edit] : {std::pair{"X", edx}, std::pair{"Y", edy}, std::pair{"W", edw}}) {
        gd->addWidget(new QLabel(QString::fromUtf8(label), gbDefaults));
        gd->addWidget(edit, 1);
    }
    SetHint(edx, tr("Положение нового элемента"));
    SetHint(edy, tr("Высота нового элемента"));
    SetHint(edw, tr("Ширина нового элемента"));
    maxLayout->addWidget(gbDefaults);
    maxLayout->addStretch(1);
    PCSettings->addTab(tsMax, tr("Максимум"));
}

// "Профиль": the grid of the model curve.
void TFModelProfile::BuildGridPage() {
    auto* tsProf = new QWidget(PCSettings);
    auto* gp = new QGridLayout(tsProf);
    gp->setContentsMargins(4, 4, 4, 4);
    edx0 = MakeEdit(QStringLiteral("edx0"), QStringLiteral("0"), tsProf);
    Edit2 = MakeEdit(QStringLiteral("Edit2"), QStringLiteral("10"), tsProf);
    // The default step goes through FormatGeneral, as the parameter fields do, while the whole
    // numbers beside it need no decimal separator. With the defaults, 100 points from 0 in steps
    // of 0.1 end at 0 + 99 * 0.1 = 9.9, not at the 10 in Edit2.
    Edit3 = MakeEdit(QStringLiteral("Edit3"), FormatGeneral(0.1), tsProf);
    SpinEdit1 = new QSpinBox(tsProf);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(0, kMaxModelPoints);
    SpinEdit1->setValue(100);
    gp->addWidget(new QLabel(QStringLiteral("X1"), tsProf), 0, 0);
    gp->addWidget(edx0, 0, 1);
    gp->addWidget(new QLabel(QStringLiteral("X2"), tsProf), 0, 2);
    gp->addWidget(Edit2, 0, 3);
    gp->addWidget(new QLabel(QStringLiteral("Step"), tsProf), 1, 0);
    gp->addWidget(Edit3, 1, 1);
    gp->addWidget(new QLabel(QStringLiteral("Count"), tsProf), 1, 2);
    gp->addWidget(SpinEdit1, 1, 3);
    gp->setRowStretch(2, 1);
    SetHint(edx0, tr("Начало модельного профиля"));
    SetHint(Edit3, tr("Шаг модельного профиля"));
    SetHint(SpinEdit1, tr("Число точек модельного профиля"));
    PCSettings->addTab(tsProf, tr("Профиль"));
}

// "График": labels.
void TFModelProfile::BuildLabelsPage() {
    auto* tsChart = new QWidget(PCSettings);
    auto* gc = new QVBoxLayout(tsChart);
    gc->setContentsMargins(4, 4, 4, 4);
    // No signal of this box is connected: RefreshLabels reads it, so a change of the tick shows at
    // the next refresh.
    CB_title = new QCheckBox(tr("Подписывать элементы профиля на графике"), tsChart);
    CB_title->setObjectName(QStringLiteral("CB_title"));
    gc->addWidget(CB_title);
    gc->addStretch(1);
    PCSettings->addTab(tsChart, tr("График"));
}

// The list of elements and the name of the current one.
void TFModelProfile::BuildElementList(QWidget* panel, QVBoxLayout* v) {
    auto* lbTree = new QLabel(tr("Список элементов профиля"), panel);
    v->addWidget(lbTree);
    // The tree is used as a flat list: element i of Model is top-level node i, and
    // indexOfTopLevelItem turns a node back into its index. Nodes are not edited in place; EdName
    // does the renaming, so that Model and the node text change together.
    TV = new QTreeWidget(panel);
    TV->setObjectName(QStringLiteral("TV"));
    TV->setHeaderHidden(true);
    TV->setRootIsDecorated(false);
    TV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TV->setIconSize(QSize(20, 20));
    v->addWidget(TV, 3);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("Наименование"), panel));
    EdName = MakeEdit(QStringLiteral("EdName"), QString(), panel);
    nameRow->addWidget(EdName, 1);
    v->addLayout(nameRow);
}

// The parameters of the current element: value, step, modification, and "Принять".
void TFModelProfile::BuildParameterEditor(QWidget* panel, QVBoxLayout* v) {
    v->addWidget(new QLabel(tr("Список параметров элемента профиля"), panel));
    LB = new QListWidget(panel);
    LB->setObjectName(QStringLiteral("LB"));
    v->addWidget(LB, 2);

    auto* editRow = new QHBoxLayout;
    editRow->addWidget(new QLabel(tr("Значение"), panel));
    EParam = MakeEdit(QStringLiteral("EParam"), QStringLiteral("0"), panel);
    editRow->addWidget(EParam, 3);
    editRow->addWidget(new QLabel(tr("Шаг"), panel));
    EStep = MakeEdit(QStringLiteral("EStep"), QStringLiteral("0"), panel);
    editRow->addWidget(EStep, 2);
    v->addLayout(editRow);
    v->addWidget(BuildModification(panel));
    SBSetParam = new QPushButton(tr("Принять"), panel);
    SBSetParam->setObjectName(QStringLiteral("SBSetParam"));
    SetHint(SBSetParam, tr("Принять значение, шаг и модификацию параметра"));
    auto* acceptRow = new QHBoxLayout;
    acceptRow->addStretch(1);
    acceptRow->addWidget(SBSetParam);
    v->addLayout(acceptRow);
}

QWidget* TFModelProfile::BuildModification(QWidget* parent) {
    RGMody = new QGroupBox(tr("Модификация"), parent);
    RGMody->setObjectName(QStringLiteral("RGMody"));
    auto* gm = new QGridLayout(RGMody);
    gm->setContentsMargins(6, 2, 6, 2);
    gm->setVerticalSpacing(0);
    FModyGroup = new QButtonGroup(RGMody);
    const std::vector<std::string>& modes = rp::ParamModeLabels();
    // The button id is the position in ParamModeLabels and is passed on as the mode number. The
    // buttons fill rows of three: i = 4 goes to row 4 / 3 = 1, column 4 % 3 = 1.
    for (int i = 0; i < static_cast<int>(modes.size()); ++i) {
        auto* rb = new QRadioButton(ToQString(modes[static_cast<size_t>(i)]), RGMody);
        FModyGroup->addButton(rb, i);
        gm->addWidget(rb, i / 3, i % 3);
    }
    SetRGModyIndex(1);  // "Нормальная"
    return RGMody;
}

// The status bar: panels 12, 220 and 100 wide.
void TFModelProfile::BuildStatusBar() {
    SB = new QStatusBar(this);
    SB->setObjectName(QStringLiteral("SB"));
    SB->setSizeGripEnabled(false);
    const int widths[3] = {12, 220, 100};
    for (int i = 0; i < 3; ++i) {
        FPanels[i] = new QLabel(SB);
        FPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The last panel reaches to the right edge.
        if (i < 2)
            FPanels[i]->setFixedWidth(widths[i]);
        else
            FPanels[i]->setMinimumWidth(widths[i]);
        SB->addWidget(FPanels[i], i == 2 ? 1 : 0);
    }
    if (auto* root = qobject_cast<QVBoxLayout*>(layout())) root->addWidget(SB);
}

void TFModelProfile::Connect() {
    // ACalcExecute is virtual, and a pointer to a virtual member still dispatches on the object,
    // so an override in a derived class runs without a new connection.
    ConnectCommands(this, {
                              {APLoad, &TFModelProfile::APLoadExecute},
                              {APAppend, &TFModelProfile::APAppendExecute},
                              {APSave, &TFModelProfile::APSaveExecute},
                              {APADD, &TFModelProfile::APADDExecute},
                              {APDel, &TFModelProfile::APDelExecute},
                              {ACalc, &TFModelProfile::ACalcExecute},
                          });

    // TVChanging must run first: it sets FCurrent, which TVClick reads.
    connect(TV, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
                TVChanging(item);
                TVClick();
            });
    // A click on the node that is already current gives no currentItemChanged; this connection
    // makes such a click take the editor back to the first parameter.
    connect(TV, &QTreeWidget::itemClicked, this, [this] { TVClick(); });
    connect(LB, &QListWidget::currentRowChanged, this, [this] { LBClick(); });
    // textEdited fires for typing but not for setText(), so TVClick can fill EdName without being
    // called again through EdNameChange.
    connect(EdName, &QLineEdit::textEdited, this, [this](const QString& t) { EdNameChange(t); });
    connect(SBSetParam, &QPushButton::clicked, this,
            [this] { RunCommand([this] { SBSetParamClick(); }); });
}

TFModelProfile::~TFModelProfile() {
    // Closing removes all elements; the labels belong to the chart.
    Model.Clear();
}

char TFModelProfile::Sep() const {
    return DecimalSeparator();
}

void TFModelProfile::MoveSeriesLast(rp::TKV_Series* s) {
    Chart1->RemoveSeries(s);
    Chart1->AddSeries(s);
}

// Fills KV_Source and leaves the model alone. UpdateLegend comes after the copy because it goes by
// the new point count. RefreshAll is not called, so a residual against the new data waits for the
// next refresh command.
void TFModelProfile::SetData(rp::TKV_GetXY& array, const QString& caption, int copyMode) {
    rp::CopyByMode(KV_Source, array, copyMode);
    Chart1->SetTitle(caption);
    UpdateLegend();
    KV_Source.Refresh();
}

// ---- state ---------------------------------------------------------------------------------

int TFModelProfile::CurrentElement() const {
    return FCurrent;
}

rp::TKvpGrid TFModelProfile::GridTexts() const {
    rp::TKvpGrid g;
    g.Count = SpinEdit1->value();
    g.X1 = ToStdString(edx0->text());
    g.X2 = ToStdString(Edit2->text());
    g.Step = ToStdString(Edit3->text());
    return g;
}

void TFModelProfile::SetGridTexts(const rp::TKvpGrid& g) {
    // The clamp is done in long long, before the cast to int, because a count from a file may not
    // fit an int. A count of 20000000 becomes 10000000, and -5 becomes 0.
    SpinEdit1->setValue(static_cast<int>(std::clamp<long long>(g.Count, 0, kMaxModelPoints)));
    edx0->setText(ToQString(g.X1));
    Edit2->setText(ToQString(g.X2));
    Edit3->setText(ToQString(g.Step));
}

QString TFModelProfile::StatusPanelText(int panel) const {
    return panel >= 0 && panel < 3 ? FPanels[panel]->text() : QString();
}

int TFModelProfile::RGModyIndex() const {
    return FModyGroup->checkedId();
}

void TFModelProfile::SetRGModyIndex(int mode) {
    if (QAbstractButton* b = FModyGroup->button(mode)) {
        b->setChecked(true);
        return;
    }
    // A mode outside the list (from a file): no item checked.
    FModyGroup->setExclusive(false);
    // An exclusive group refuses to uncheck its checked button, so exclusivity is off during this
    // loop and back on after it. RGModyIndex() then returns -1 until a mode is picked.
    for (QAbstractButton* b : FModyGroup->buttons()) b->setChecked(false);
    FModyGroup->setExclusive(true);
}

QStringList TFModelProfile::LabelTexts() const {
    return Chart1->TextLabels();
}

// ---- tree and parameter editor -------------------------------------------------------------

void TFModelProfile::AppendNode(int index) {
    // Giving TV as the parent appends the node at the end. That matches Model only if the element
    // at index exists already and nodes are appended in index order, as LoadModelFile does.
    auto* item = new QTreeWidgetItem(TV);
    item->setText(0, ToQString(Model.NodeText(index)));
    item->setIcon(0, ElementIcon(Model.IsSymmetric(index)));
}

// Leaves an existing selection alone. Otherwise setCurrentItem emits currentItemChanged, and
// TVChanging and TVClick then fill the editor, so the signals of TV must not be blocked here.
void TFModelProfile::SelectFirstIfNone() {
    if (!TV->currentItem() && TV->topLevelItemCount() > 0) TV->setCurrentItem(TV->topLevelItem(0));
}

void TFModelProfile::TVChanging(QTreeWidgetItem* item) {
    // Ends as -1 without a node and for a node whose index the model does not have. After these
    // two lines FCurrent is either -1 or valid for Model.Func().
    FCurrent = item ? TV->indexOfTopLevelItem(item) : -1;
    if (FCurrent >= Model.Count()) FCurrent = -1;
    // Clearing the list can change its current row; with signals on, LBClick would run while the
    // list is only half rebuilt.
    const QSignalBlocker block(LB);
    LB->clear();
    if (FCurrent < 0) return;
    for (const std::string& l : rp::ParamLines(Model.Func(FCurrent), Sep()))
        LB->addItem(ToQString(l));
    ShowParam(0);
}

// Fills the name, the status panels and the parameter fields from FCurrent and returns the editor
// to the first parameter. With no element it empties the name, both panels and the list.
void TFModelProfile::TVClick() {
    if (FCurrent < 0) {
        EdName->clear();
        FPanels[1]->clear();
        FPanels[2]->clear();
        const QSignalBlocker block(LB);
        LB->clear();
        return;
    }
    const rp::TKV_GetXY_Func& f = Model.Func(FCurrent);
    const QString caption = ToQString(f.Caption());
    // setText moves the cursor to the end. EdNameChange calls this method after each edit the user
    // types, so writing back an equal text would throw the cursor out of the middle of a word.
    if (EdName->text() != caption) EdName->setText(caption);
    FPanels[1]->setText(caption);
    FPanels[2]->setText(ToQString(f.KindName()));
    if (LB->count() > 0) {
        // Row 0 is made current so that SBSetParamClick finds a parameter selected. The signal is
        // blocked because ShowParam(0) follows anyway.
        const QSignalBlocker block(LB);
        LB->setCurrentRow(0);
    }
    ShowParam(0);
}

void TFModelProfile::LBClick() {
    ShowParam(LB->currentRow());
}

void TFModelProfile::ShowParam(int p) {
    if (FCurrent < 0) return;
    const rp::TKV_GetXY_Func& f = Model.Func(FCurrent);
    // A row of -1, which currentRow() gives when nothing is selected, falls back to parameter 0.
    // The next check then guards GetParam(0) for an element without parameters.
    if (p < 0 || p >= f.ParamCount()) p = 0;
    if (f.ParamCount() == 0) return;
    EParam->setText(FormatGeneral(f.GetParam(p)));
    EStep->setText(FormatGeneral(f.ParamStep(p)));
    SetRGModyIndex(f.ParamMode(p));
}

// The line texts are replaced in place and the list is not rebuilt, so the selected row stays and
// the same parameter is shown with its new value.
void TFModelProfile::ShowCurrentElement() {
    if (FCurrent < 0) return;
    const int row = LB->currentRow();
    const rp::TKV_GetXY_Func& f = Model.Func(FCurrent);
    for (int p = 0; p < f.ParamCount() && p < LB->count(); ++p)
        LB->item(p)->setText(ToQString(rp::ParamLine(f, p, Sep())));
    ShowParam(row);
}

// The model takes the caption first, because the node's text is then read from it through
// NodeText. The closing TVClick renews the status panel and also puts the parameter list back on
// its first row.
void TFModelProfile::EdNameChange(const QString& text) {
    if (FCurrent < 0) return;
    Model.SetCaption(FCurrent, ToStdString(text));
    if (QTreeWidgetItem* item = TV->topLevelItem(FCurrent))
        item->setText(0, ToQString(Model.NodeText(FCurrent)));
    TVClick();
}

void TFModelProfile::SBSetParamClick() {
    const int p = LB->currentRow();
    if (FCurrent < 0 || p < 0) return;  // no parameter selected: nothing to take
    rp::TKV_GetXY_Func& f = Model.Func(FCurrent);
    // ApplyParamEdit reports value, step and mode separately, so one press can lead to as many as
    // three messages. RGModyIndex() passes -1 when no mode is checked.
    const rp::TParamEditResult r = rp::ApplyParamEdit(
        f, p, ToStdString(EParam->text()), ToStdString(EStep->text()), RGModyIndex(), Sep());
    if (p < LB->count()) LB->item(p)->setText(ToQString(rp::ParamLine(f, p, Sep())));
    if (!r.ValueOk) Prompts().ShowMessage(tr("Недопустимое значение параметра !"));
    if (!r.StepOk) Prompts().ShowMessage(tr("Недопустимое значение шага !"));
    if (!r.ModeOk) Prompts().ShowMessage(tr("Недопустимое значение модификации !"));
    // The fields are read back from the element, so a text that was refused gives way to what the
    // element really holds.
    ShowParam(p);
}

// ---- commands ------------------------------------------------------------------------------

void TFModelProfile::APADDExecute() {
    int index = -1;
    try {
        const double x = ParseNumber(edx->text());
        const double y = ParseNumber(edy->text());
        const double w = ParseNumber(edw->text());
        index = Model.AddElement(LCB->ComboText().toInt(), x, y, w);
    } catch (const std::exception&) {
        // Nothing was added; the elements the user has stay as they are.
        Prompts().ShowMessage(tr("Ошибочные параметры !!!!"));
        return;
    }
    // The node comes after the element, since its text and icon are read from Model at this index.
    // The first element becomes current; later ones leave the selection where it is.
    AppendNode(index);
    SelectFirstIfNone();
}

void TFModelProfile::APDelExecute() {
    QTreeWidgetItem* item = TV->currentItem();
    if (!item) return;
    const int index = TV->indexOfTopLevelItem(item);
    {
        // The tree and the model lose the element together before the editor follows.
        const QSignalBlocker block(TV);
        // Deleting a QTreeWidgetItem also takes it out of the tree, which may move the current
        // item. With signals on, TVChanging would then pair nodes with the wrong elements: after
        // node 1 of 0 to 2 goes, the old node 2 is at index 1, where Model still has the deleted
        // element.
        delete item;
        Model.Delete(index);
    }
    // The tree settled on its new current node, or none, while its signals were blocked, so the
    // two handlers are called by hand, in the order that Connect uses.
    TVChanging(TV->currentItem());
    TVClick();
}

void TFModelProfile::APSaveExecute() {
    const QString name = DM().ExecuteFileDialog(rp::SaveProfile());
    if (name.isEmpty()) return;
    rp::SaveKvp(FileArg(name), Model, GridTexts(), Sep());
}

void TFModelProfile::APLoadExecute() {
    LoadModelFile(false);
}

void TFModelProfile::APAppendExecute() {
    LoadModelFile(true);
}

void TFModelProfile::LoadModelFile(bool append) {
    const QString name = DM().ExecuteFileDialog(rp::LoadProfile());
    if (name.isEmpty()) return;
    // grid goes in with the present field texts and comes back as LoadKvp leaves it. It is written
    // to the fields when the model is replaced; an append drops it, so the user's grid stays.
    rp::TKvpGrid grid = GridTexts();
    // Index of the first element without a node. If 3 elements are appended to 4, the loop below
    // adds nodes 4, 5 and 6; a replacement starts from 0.
    const int before = append ? Model.Count() : 0;
    // The file is read whole before the model changes: a file that cannot be read leaves
    // the window as it was.
    const rp::TKvpLoadReport report = rp::LoadKvp(FileArg(name), Model, append, grid, Sep());
    if (!append) {
        // Model holds the new elements by now while the tree still shows the old ones, so TV is
        // kept silent until its nodes and FCurrent are reset.
        const QSignalBlocker block(TV);
        TV->clear();
        FCurrent = -1;
        SetGridTexts(grid);
    }
    for (int i = before; i < Model.Count(); ++i) AppendNode(i);
    if (!append) {
        // Empties the editor by hand, since the clearing above sent no signal. If no element was
        // loaded this is the final state; otherwise SelectFirstIfNone fills the editor again.
        TVChanging(nullptr);
        TVClick();
    }
    SelectFirstIfNone();
    if (!report.Messages.empty()) {
        QStringList lines;
        for (const std::string& m : report.Messages) lines << ToQString(m);
        Prompts().ShowWarning(lines.join(QChar('\n')));
    }
}

void TFModelProfile::ClearLabels() {
    Chart1->ClearTextLabels();
    SeriesLabels.Clear();
}

void TFModelProfile::RefreshLabels() {
    // Clearing comes before the check of the box, so that a refresh with the box unticked removes
    // the old labels.
    ClearLabels();
    if (!CB_title->isChecked()) return;
    // Labels near an end of the bottom axis lean inwards, so that they stay readable.
    const double lo = Chart1->BottomMin(), hi = Chart1->BottomMax();
    // The end zones are 15 % of the axis each. For an axis from 0 to 10 the margin is 1.5: a label
    // at 9 is right-aligned, as 9 > 8.5, one at 1 is left-aligned, and one at 5 is centred.
    const double margin = 0.15 * (hi - lo);
    for (const rp::TModelLabel& l : Model.Labels()) {
        SeriesLabels.AddXY(l.X, l.Y);
        const Qt::Alignment h = l.X > hi - margin   ? Qt::AlignRight
                                : l.X < lo + margin ? Qt::AlignLeft
                                                    : Qt::AlignHCenter;
        Chart1->AddTextLabel(l.X, l.Y, ToQString(l.Text), h | Qt::AlignBottom, QColor(0, 0, 160));
    }
}

void TFModelProfile::RefreshAll() {
    const rp::TModelGrid grid = rp::ParseKvpGrid(GridTexts(), Sep());
    // The steps after this one depend on its result: UpdateLegend goes by the new point counts,
    // and RefreshLabels places the labels of the same model by the axis limits of the chart.
    // Repaint closes the sequence, so that curves and labels show together.
    rp::RefreshModel(Model, grid, &KV_Source, XY, KV_Err);
    UpdateLegend();
    XY.Refresh();
    RefreshLabels();
    Chart1->Repaint();
}

void TFModelProfile::UpdateLegend() {
    // Curves without points stay out of the legend.
    SeriesErr.ShowInLegend = SeriesErr.Count() > 0;
    SeriesSource.ShowInLegend = SeriesSource.Count() > 0;
    // Both flags are set before the first notice, so that whatever answers it sees the new values
    // of the two series.
    SeriesErr.NotifyChanged();
    SeriesSource.NotifyChanged();
}

void TFModelProfile::ARefreshExecute() {
    RefreshAll();
}

void TFModelProfile::ACalcExecute() {
    Prompts().ShowMessage(tr("Обработка заблокирована!"));
}

}  // namespace rpgui
