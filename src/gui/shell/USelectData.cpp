/*
 * Shows a modal dialog with a tree of windows and their arrays, lets the user pick one array and a
 * copy mode, and hands both back to the caller. SelectArray is the way in: it gathers the windows
 * and calls Execute, which refills the tree, runs the dialog and reads the choice. Selecting a
 * node runs TVChanging, which fills the panel; typing a border or changing the mode runs
 * UpdateShade, which marks the range on the array's chart. The state shared by these steps is
 * FSelected, the chosen node, and FWindows, the guarded window pointers that nodes refer to by
 * index. Arrays are looked up again through ArrayOf at each use, because a window may close while
 * its node is still in the tree.
 */
#include "gui/shell/USelectData.h"
#include "gui/shell/QtText.h"

#include <QButtonGroup>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "gui/shell/Commands.h"
#include "gui/shell/ElidedLabel.h"
#include "gui/shell/FragmentShade.h"
#include "gui/shell/Frame.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/UDM.h"
#include "gui/shell/WindowPlacement.h"

namespace rpgui {

// One form is reused between calls, so the user's size and the last copy mode carry over to the
// next selection. The destructor resets this pointer.
TFSelectData* FSelectData = nullptr;

namespace {

// The texts are only marked for translation here; they are translated where they are shown, with
// TFSelectData::tr, so the context named here must stay that class.
const char* const kFailed = QT_TRANSLATE_NOOP(
    "rpgui::TFSelectData", "Что за дерьмецо - не получилось вызвать окно данных!");
const char* const kRightBorder =
    QT_TRANSLATE_NOOP("rpgui::TFSelectData", "Проблема с правой границей !");
const char* const kLeftBorder =
    QT_TRANSLATE_NOOP("rpgui::TFSelectData", "Проблема с левой границей !");

// Data roles of the tree nodes: the index of the node's window in FWindows, and for an
// array node the array itself.
constexpr int kWindowRole = Qt::UserRole;
// A window node leaves this role unset. ArrayOf tells the two kinds of node apart by whether the
// variant is valid.
constexpr int kArrayRole = Qt::UserRole + 1;

// The size the dialog opens with at least.
const QSize kFirstSize(720, 400);

// Formats the borders for the fields and the chart labels. The field texts go back through
// TryParseNumber when the borders are applied, so what this writes has to stay readable for that
// parser.
QString Number(double v) {
    return FormatFixed(v, 5, 10);
}

// The label type is a parameter so that the name can use the eliding label while the other facts
// use a plain QLabel. The text can be selected with the mouse for copying.
template <class Label = QLabel>
Label* BlueLabel(QWidget* parent) {
    auto* l = new Label(parent);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 255));
    l->setPalette(p);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QLabel* BoldLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

void MakeBold(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

}  // namespace

// The order matters: the widgets must exist before Connect, and ClearInfo touches nearly all of
// them. Clearing the border fields already fires UpdateShade, which also needs the mode buttons
// built by BuildPanel.
TFSelectData::TFSelectData(QWidget* parent) : TKVFormCommon(parent) {
    setObjectName(QStringLiteral("FSelectData"));
    setWindowTitle(tr("Выбор массива"));
    SetHelpPage(QStringLiteral("select-array.html"));

    auto* body = new QWidget(this);
    auto* root = new QHBoxLayout(body);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(10);
    root->addWidget(BuildTree(body), 1);
    FPanel = BuildPanel(body);
    root->addWidget(FPanel, 0);
    SetCentralWidget(body);
    Connect();

    ClearInfo();
    resize(kFirstSize);
    TV->setFocus();
}

// The tree of windows and arrays.
QWidget* TFSelectData::BuildTree(QWidget* parent) {
    TV = new QTreeWidget(parent);
    TV->setObjectName(QStringLiteral("TV"));
    TV->setHeaderHidden(true);
    TV->setColumnCount(1);
    TV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TV->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click chooses the array (TVDblClick), so it must not fold or unfold a node as well.
    TV->setExpandsOnDoubleClick(false);
    TV->setRootIsDecorated(true);
    TV->setIconSize(QSize(16, 16));
    TV->setMinimumWidth(300);
    TV->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // A caption wider than the tree is cut in the middle, so that both its start and its end
    // (the array's or the file's name, which tells windows apart) stay in view; whole in its
    // tool tip.
    TV->setTextElideMode(Qt::ElideMiddle);
    TV->header()->setSectionResizeMode(QHeaderView::Stretch);
    TV->header()->setStretchLastSection(true);
    return TV;
}

// The information panel: facts about the array, its fragment borders, the copy mode, the
// buttons.
QWidget* TFSelectData::BuildPanel(QWidget* parent) {
    auto* panel = new QWidget(parent);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    col->addLayout(BuildInfo(panel));
    col->addLayout(BuildBorders(panel));
    col->addWidget(BuildCopyMode(panel));
    col->addStretch(1);
    col->addLayout(BuildButtons(panel));
    return panel;
}

QLayout* TFSelectData::BuildInfo(QWidget* panel) {
    auto* info = new QFormLayout();
    info->setLabelAlignment(Qt::AlignRight);
    info->setHorizontalSpacing(8);
    LBName = BlueLabel<TElidedLabel>(panel);
    LBName->setObjectName(QStringLiteral("LBName"));
    LBName->setMinimumWidth(180);
    lbSize = BlueLabel(panel);
    lbSize->setObjectName(QStringLiteral("lbSize"));
    Lbfmode = BlueLabel(panel);
    Lbfmode->setObjectName(QStringLiteral("Lbfmode"));
    info->addRow(tr("Наименование"), LBName);
    info->addRow(tr("Размер"), lbSize);
    info->addRow(tr("Тип данных"), Lbfmode);
    return info;
}

// The fragment borders of the array and the range its chart shows.
QLayout* TFSelectData::BuildBorders(QWidget* panel) {
    auto* borders = new QGridLayout();
    borders->setHorizontalSpacing(8);
    borders->setVerticalSpacing(4);
    borders->addWidget(BoldLabel(tr("Выделен фрагмент"), panel), 0, 0, 1, 2);
    Label9 = BoldLabel(tr("Фрагмент графика"), panel);
    Label9->setObjectName(QStringLiteral("Label9"));
    borders->addWidget(Label9, 0, 2, 1, 2);
    Lbfx1 = new QLineEdit(QStringLiteral("0"), panel);
    Lbfx1->setObjectName(QStringLiteral("Lbfx1"));
    Lbfx2 = new QLineEdit(QStringLiteral("0"), panel);
    Lbfx2->setObjectName(QStringLiteral("Lbfx2"));
    for (QLineEdit* e : {Lbfx1, Lbfx2}) {
        e->setMinimumWidth(110);
        e->setAlignment(Qt::AlignRight);
    }
    borders->addWidget(new QLabel(QStringLiteral("Xmin"), panel), 1, 0);
    borders->addWidget(Lbfx1, 1, 1);
    borders->addWidget(new QLabel(QStringLiteral("Xmax"), panel), 2, 0);
    borders->addWidget(Lbfx2, 2, 1);
    Label10 = new QLabel(QStringLiteral("Xmin"), panel);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label12 = new QLabel(QStringLiteral("Xmax"), panel);
    Label12->setObjectName(QStringLiteral("Label12"));
    Lbgx1 = BlueLabel(panel);
    Lbgx1->setObjectName(QStringLiteral("Lbgx1"));
    Lbgx2 = BlueLabel(panel);
    Lbgx2->setObjectName(QStringLiteral("Lbgx2"));
    for (QLabel* l : {Lbgx1, Lbgx2}) {
        l->setMinimumWidth(100);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    borders->addWidget(Label10, 1, 2);
    borders->addWidget(Lbgx1, 1, 3);
    borders->addWidget(Label12, 2, 2);
    borders->addWidget(Lbgx2, 2, 3);
    BB = new QPushButton(tr("Установить"), panel);
    BB->setObjectName(QStringLiteral("BB"));
    BB->setAutoDefault(false);
    // Enabled by TVChanging once an array is selected, as there is nothing to set borders on
    // before that.
    BB->setEnabled(false);
    borders->addWidget(BB, 3, 1);
    borders->setColumnStretch(1, 1);
    borders->setColumnStretch(3, 1);
    borders->setColumnMinimumWidth(2, 40);
    Label9->setVisible(false);
    Label10->setVisible(false);
    Label12->setVisible(false);
    return borders;
}

QWidget* TFSelectData::BuildCopyMode(QWidget* panel) {
    RGD = new QGroupBox(tr("Диапазон копирования"), panel);
    RGD->setObjectName(QStringLiteral("RGD"));
    auto* rgdLayout = new QVBoxLayout(RGD);
    FRGDButtons = new QButtonGroup(this);
    const QStringList modes = {tr("Весь массив"), tr("Выделенный фрагмент"),
                               tr("В соответствии с графиком")};
    // The button id is the item's index and is compared directly with rp::cmWhole, rp::cmFragment
    // and rp::cmChart, so the order of the captions has to match those values. FRGDItems keeps the
    // same order for SetRGDItemIndex.
    for (int i = 0; i < modes.size(); ++i) {
        auto* rb = new QRadioButton(modes[i], RGD);
        FRGDButtons->addButton(rb, i);
        FRGDItems << rb;
        rgdLayout->addWidget(rb);
    }
    FRGDItems[0]->setChecked(true);
    return RGD;
}

QLayout* TFSelectData::BuildButtons(QWidget* panel) {
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    OKButton = new QPushButton(QStringLiteral("OK"), panel);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setAutoDefault(false);
    OKButton->setEnabled(false);
    BitBtn1 = new QPushButton(QStringLiteral("Cancel"), panel);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn1->setDefault(true);  // Enter closes with Cancel
    // Neither button is an auto-default one, so moving the focus to OK does not take Enter away
    // from Cancel.
    for (QPushButton* b : {OKButton, BitBtn1}) {
        MakeBold(b);
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }
    return buttons;
}

void TFSelectData::Connect() {
    // The dialog stays open when OKButtonClick refuses the borders, so the user can correct them.
    connect(OKButton, &QPushButton::clicked, this, [this] {
        if (OKButtonClick()) SetModalResult(mrOk);
    });
    SetButtonResult(BitBtn1, mrCancel);
    connect(Lbfx1, &QLineEdit::textChanged, this, [this] { UpdateShade(); });
    connect(Lbfx2, &QLineEdit::textChanged, this, [this] { UpdateShade(); });
    connect(TV, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { TVChanging(current); });
    connect(TV, &QTreeWidget::itemDoubleClicked, this, [this] { TVDblClick(); });
    connect(BB, &QPushButton::clicked, this, [this] { BBClick(); });
    // idClicked comes from user clicks, not from setChecked. Code that calls SetRGDItemIndex
    // therefore has to call Refresh itself to bring FCopyMode up to date.
    connect(FRGDButtons, &QButtonGroup::idClicked, this, [this] { RGDClick(); });
}

// The global is reset only if it points to this form, so that SelectArray is not left with a
// dangling pointer.
TFSelectData::~TFSelectData() {
    if (FSelectData == this) FSelectData = nullptr;
}

// checkedId gives -1 when no button is checked; this is raised to 0, the first item.
int TFSelectData::RGDItemIndex() const {
    return std::max(0, FRGDButtons->checkedId());
}

// An index out of range is ignored and the current choice stays.
void TFSelectData::SetRGDItemIndex(int index) {
    if (index < 0 || index >= FRGDItems.size()) return;
    FRGDItems[index]->setChecked(true);
}

void TFSelectData::Refresh() {
    FCopyMode = RGDItemIndex();
}

// Resolves a node to its array, or null for no node, a window node, a closed window (its QPointer
// is null) or an array the window no longer holds. The stored pointer is merely compared with the
// window's Arrays() and not dereferenced here, so a stale one does no harm.
rp::TKV_GetXY* TFSelectData::ArrayOf(const QTreeWidgetItem* node) const {
    if (!node) return nullptr;
    const QVariant a = node->data(0, kArrayRole);
    if (!a.isValid()) return nullptr;
    const int w = node->data(0, kWindowRole).toInt();
    if (w < 0 || w >= FWindows.size() || !FWindows[w]) return nullptr;
    auto* array = static_cast<rp::TKV_GetXY*>(a.value<void*>());
    const auto& held = FWindows[w]->Arrays();
    return std::find(held.begin(), held.end(), array) != held.end() ? array : nullptr;
}

// Resolved afresh on each call, so the result can turn null while the same node stays selected.
rp::TKV_GetXY* TFSelectData::SelectedArray() const {
    return ArrayOf(FSelected);
}

// Goes through ArrayOf, so a node whose array has gone does not match the pointer of a live array.
QTreeWidgetItem* TFSelectData::NodeOf(const rp::TKV_GetXY* array) const {
    for (int i = 0; i < TV->topLevelItemCount(); ++i) {
        QTreeWidgetItem* w = TV->topLevelItem(i);
        for (int j = 0; j < w->childCount(); ++j)
            if (ArrayOf(w->child(j)) == array) return w->child(j);
    }
    return nullptr;
}

// The match is made through the index in FWindows, not by caption, as two windows may have the
// same title.
QTreeWidgetItem* TFSelectData::NodeOf(const TKVFormCommon* window) const {
    for (int i = 0; i < TV->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = TV->topLevelItem(i);
        const int w = node->data(0, kWindowRole).toInt();
        if (w >= 0 && w < FWindows.size() && FWindows[w] == window) return node;
    }
    return nullptr;
}

void TFSelectData::ClearInfo() {
    // Reset before the fields are cleared: their textChanged signals run UpdateShade, which then
    // finds no array and takes the shade off the chart.
    FSelected = nullptr;
    LBName->SetFullText(QString());
    lbSize->setText(QStringLiteral("?"));
    Lbfmode->clear();
    OKButton->setEnabled(false);
    BB->setEnabled(false);
    Lbfx1->clear();
    Lbfx2->clear();
    Lbgx1->clear();
    Lbgx2->clear();
}

// Fills the panel from the node's array. A window node, or an array that has gone, empties the
// panel and disables OK.
void TFSelectData::TVChanging(QTreeWidgetItem* node) {
    rp::TKV_GetXY* a = ArrayOf(node);
    if (!a) {
        ClearInfo();
        return;
    }
    try {
        LBName->SetFullText(QString::fromStdString(a->Caption()));
        lbSize->setText(QString::number(a->Count()));
        Lbfmode->setText(QString::fromStdString(a->FileKindName()));
        OKButton->setEnabled(true);
        BB->setEnabled(true);
        // Must precede the two border fields: setting their text runs UpdateShade, which finds the
        // chart to shade through FSelected.
        FSelected = node;
        Lbfx1->setText(Number(a->GetXMin()));
        Lbfx2->setText(Number(a->GetXMax()));
        // The plain chart link comes first and the database one is the fallback. UpdateShade and
        // ChartToKeepInView use the same order, so all three mean the same chart.
        rp::IChart* chart = a->Link_Chart() ? a->Link_Chart() : a->Link_DBChart();
        Label9->setVisible(chart != nullptr);
        Label10->setVisible(chart != nullptr);
        Label12->setVisible(chart != nullptr);
        if (chart) {
            Lbgx1->setText(Number(chart->BottomMin()));
            Lbgx2->setText(Number(chart->BottomMax()));
        } else {
            Lbgx1->clear();
            Lbgx2->clear();
        }
    } catch (...) {
        // An array that cannot be read counts as not selected: this also undoes the OK and BB
        // enabling done above.
        ClearInfo();
    }
}

// Works as OK. The enabled check makes a double click on a window node do nothing, since OK is
// disabled there.
void TFSelectData::TVDblClick() {
    if (OKButton->isEnabled() && OKButtonClick()) SetModalResult(mrOk);
}

// Writes the borders into the array at once; a later Cancel does not restore the old ones.
void TFSelectData::BBClick() {
    ApplyTypedBorders(true);
}

// Returns true when both borders were numbers, or when there is no array to set them on. With
// `report` each bad border gets its own message. For example, "5" on the right and "abc" on the
// left sets XMax to 5, leaves XMin as it was, reports the left border and returns false.
bool TFSelectData::ApplyTypedBorders(bool report) {
    rp::TKV_GetXY* a = SelectedArray();
    if (!a) return true;
    // Each border on its own: a bad right border does not keep the left one from being set.
    double v = 0;
    const bool right = TryParseNumber(Lbfx2->text(), v);
    if (right) a->SetXMax(v);
    if (!right && report) Prompts().ShowMessage(TFSelectData::tr(kRightBorder));
    const bool left = TryParseNumber(Lbfx1->text(), v);
    if (left) a->SetXMin(v);
    if (!left && report) Prompts().ShowMessage(TFSelectData::tr(kLeftBorder));
    return left && right;
}

bool TFSelectData::OKButtonClick() {
    // The fragment copied is the one the fields show; a border that is not a number stops
    // the copy of a fragment (the other modes do not use the borders).
    const bool fragment = RGDItemIndex() == rp::cmFragment && RGD->isEnabled();
    // The call comes first in the expression, so valid borders are stored in the array in the
    // other modes too, without messages. In whole-array mode with "abc" typed this is false ||
    // true, and OK goes through.
    return ApplyTypedBorders(fragment) || !fragment;
}

// FShaded is a guarded pointer: if the chart was destroyed in the meantime it is null, the cast
// gives null and nothing is called.
void TFSelectData::ClearShade() {
    if (auto* shade = dynamic_cast<IFragmentShade*>(FShaded.data())) shade->ClearShadedRange();
    FShaded = nullptr;
}

// Brings the shade in line with the selected array, the typed borders and the mode. It is drawn in
// fragment mode when both borders parse; otherwise it is removed, for instance while a number is
// half typed.
void TFSelectData::UpdateShade() {
    rp::TKV_GetXY* a = SelectedArray();
    rp::IChart* link = a ? (a->Link_Chart() ? a->Link_Chart() : a->Link_DBChart()) : nullptr;
    auto* shade = dynamic_cast<IFragmentShade*>(link);
    // The chart is remembered as a QObject so that its destruction can be noticed; a chart that is
    // not both a QObject and an IFragmentShade gets no shade.
    auto* chart = dynamic_cast<QObject*>(link);
    // When the selection moves to another chart, the old one has to lose its shade before FShaded
    // is overwritten.
    if (FShaded && FShaded != chart) ClearShade();
    double lo = 0, hi = 0;
    if (shade && chart && RGDItemIndex() == rp::cmFragment && RGD->isEnabled() &&
        TryParseNumber(Lbfx1->text(), lo) && TryParseNumber(Lbfx2->text(), hi)) {
        shade->SetShadedRange(lo, hi);
        FShaded = chart;
    } else {
        ClearShade();
    }
}

void TFSelectData::RGDClick() {
    // The range shown by a chart needs a chart: without one the choice falls back to the whole
    // array. Setting the button from code does not fire idClicked, so this does not call itself
    // again.
    if (RGDItemIndex() == rp::cmChart) {
        rp::TKV_GetXY* a = SelectedArray();
        if (!a || (!a->Link_Chart() && !a->Link_DBChart())) SetRGDItemIndex(rp::cmWhole);
    }
    Refresh();
    UpdateShade();
}

// Appends to FWindows and the tree, so the caller must have emptied both first, as Execute does.
void TFSelectData::FillTree(const QList<TKVFormCommon*>& windows, TKVFormCommon* activeWindow) {
    // With signals blocked setCurrentItem does not reach TVChanging, hence the direct call at the
    // end.
    const QSignalBlocker block(TV);
    QTreeWidgetItem* activeNode = nullptr;
    for (TKVFormCommon* w : windows) {
        if (!w) continue;
        // Taken from FWindows, not from the loop position, because null windows are skipped: for
        // the list A, null, B the indexes are 0 and 1.
        const int index = int(FWindows.size());
        FWindows << QPointer<TKVFormCommon>(w);
        auto* node = new QTreeWidgetItem(TV);
        node->setText(0, w->windowTitle());
        node->setToolTip(0, w->windowTitle());
        const bool active = w == activeWindow;
        node->setIcon(0, DM().Image(active ? TDM::imgActiveWindow : TDM::imgWindow));
        node->setData(0, kWindowRole, index);
        if (active) {
            // The active window stands out by its picture and a bold caption.
            QFont f = node->font(0);
            f.setBold(true);
            node->setFont(0, f);
            activeNode = node;
        }
        for (rp::TKV_GetXY* a : w->OfferedArrays()) {
            auto* child = new QTreeWidgetItem(node);
            child->setText(0, QString::fromStdString(a->Caption()));
            child->setToolTip(0, child->text(0));
            child->setIcon(0, DM().Image(TDM::imgArray));
            child->setData(0, kWindowRole, index);
            child->setData(0, kArrayRole, QVariant::fromValue(static_cast<void*>(a)));
        }
    }
    TV->expandAll();
    if (activeNode) TV->setCurrentItem(activeNode);
    // A window node carries no array: this clears the information panel.
    TVChanging(activeNode);
}

// Returns 1 when an array was chosen, the dialog's own result when it was closed otherwise, and 0
// after an error, which is reported here. The three output arguments are written only after OK.
int TFSelectData::Execute(const QString& prompt, const QList<TKVFormCommon*>& windows,
                          TKVFormCommon* activeWindow, bool wholeOnly, rp::TKV_GetXY*& array,
                          QString& caption, int& copyMode) {
    try {
        {
            // Clearing the tree deletes the nodes while FSelected may still point to one, so
            // TVChanging must not run until the pointer is reset below.
            const QSignalBlocker block(TV);
            TV->clear();
        }
        FWindows.clear();
        setWindowTitle(prompt);
        FSelected = nullptr;
        // The disabled group also tells OKButtonClick and UpdateShade that no fragment is being
        // copied. Otherwise the mode left from the previous call stays chosen.
        if (wholeOnly) {
            SetRGDItemIndex(rp::cmWhole);
            RGD->setEnabled(false);
        } else {
            RGD->setEnabled(true);
        }
        OKButton->setEnabled(false);
        FillTree(windows, activeWindow);
        // The mode may have been set from code just above, which fires no click, so FCopyMode is
        // updated by hand.
        Refresh();
        // Takes the larger value in each direction: contents of 720 x 400 and a user size of 900 x
        // 380 give 900 x 400.
        resize(ContentsSize().expandedTo(FUserSize));
        // PlaceOverOwner reads this rectangle, so it has to be known before the dialog is shown.
        FKeepInView = ChartToKeepInView(activeWindow);
        TV->setFocus();
        const int result = ShowModal();
        // FPlacedSize is the size recorded at placement, so a difference means the size changed
        // while the dialog was open.
        if (size() != FPlacedSize) FUserSize = size();  // resized by the user: kept
        ClearShade();
        if (result != mrOk) return result;
        rp::TKV_GetXY* a = SelectedArray();
        // The array can disappear while the dialog is open; the throw leads to the common failure
        // message and the result 0.
        if (!a) throw std::runtime_error("no array");
        ApplyTypedBorders(false);  // however OK was given
        array = a;
        caption = QString::fromStdString(a->Caption());
        copyMode = FCopyMode;
        return 1;
    } catch (...) {
        ClearShade();
        Prompts().ShowMessage(TFSelectData::tr(kFailed));
        return 0;
    }
}

QSize TFSelectData::ContentsSize() const {
    // The tree's rows and its widest caption (its size hint follows its contents), with room
    // for a scroll bar; a very long caption scrolls rather than widening the dialog further.
    constexpr int kWidestTree = 640;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The cast is needed because QTreeView makes sizeHintForColumn protected, while it is public
    // in QAbstractItemView.
    const int widest = static_cast<const QAbstractItemView*>(TV)->sizeHintForColumn(0);
    // With a frame of 1 and a scroll bar of 16, a caption 300 wide gives 318, and one 700 wide
    // gives 718, cut to 640.
    const QSize tree(std::min(widest + 2 * TV->frameWidth() + bar, kWidestTree),
                     TV->sizeHint().height() + bar);
    const QMargins m = CentralWidget()->layout()->contentsMargins();
    const int spacing = CentralWidget()->layout()->spacing();
    const QSize panel = FPanel->sizeHint();
    // Tree and panel stand side by side: the widths add up with the spacing and margins, while the
    // taller of the two sets the height.
    const QSize body(m.left() + tree.width() + spacing + panel.width() + m.right(),
                     m.top() + std::max(tree.height(), panel.height()) + m.bottom());
    return body.expandedTo(kFirstSize);
}

// The screen rectangle of the first visible chart among the active window's arrays. An empty
// rectangle, which is not valid, makes PlaceOverOwner use the ordinary placement.
QRect TFSelectData::ChartToKeepInView(TKVFormCommon* activeWindow) const {
    if (!activeWindow) return QRect();
    for (rp::TKV_GetXY* a : activeWindow->OfferedArrays()) {
        rp::IChart* link = a->Link_Chart() ? a->Link_Chart() : a->Link_DBChart();
        if (auto* chart = dynamic_cast<QWidget*>(link); chart && chart->isVisible())
            return QRect(chart->mapToGlobal(QPoint(0, 0)), chart->size());
    }
    return QRect();
}

// Places the dialog within the main window's work area with regard to the chart, so that the
// shaded fragment can be watched while borders are typed. Without a chart or a visible main window
// the base class places it.
void TFSelectData::PlaceOverOwner() {
    TMainForm* main = MainForm();
    if (!FKeepInView.isValid() || !main || !main->isVisible()) {
        TKVFormCommon::PlaceOverOwner();
    } else {
        // setGeometry sets the area without the window frame, so the title bar's height is passed
        // on separately.
        const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
        const QSize wanted = size().expandedTo(minimumSizeHint());
        setGeometry(DialogClearOf(main->WorkArea(), FKeepInView, wanted, titleBar));
    }
    // Recorded after either branch, as Execute compares the final size with it to detect a resize
    // by the user.
    FPlacedSize = size();
}

// Offers the arrays of all child windows of the main window, or of the active window alone when
// there is no main window. With neither, the tree is empty and OK stays disabled. The result is
// that of Execute; 0 also means that the form could not be created.
int SelectArray(const QString& prompt, TKVFormCommon* activeWindow, bool wholeOnly,
                rp::TKV_GetXY*& array, QString& caption, int& copyMode) {
    try {
        EnsureCommonForm(FSelectData);
    } catch (...) {
        Prompts().ShowMessage(TFSelectData::tr(kFailed));
        return 0;
    }
    QList<TKVFormCommon*> windows;
    if (TMainForm* m = MainForm())
        windows = m->ChildForms();
    else if (activeWindow)
        windows << activeWindow;
    return FSelectData->Execute(prompt, windows, activeWindow, wholeOnly, array, caption, copyMode);
}

}  // namespace rpgui
