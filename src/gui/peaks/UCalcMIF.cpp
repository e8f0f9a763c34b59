/*
 * Adds a panel of model parameters below the table that the base window has built. The base
 * constructor must have finished first, because the panel is a child of PanelLeft and is placed
 * with AddBelowTable. One four-column grid holds it all: the file name in row 0, the fields and
 * two bare labels in rows 1 to 6, the normalisation box in row 7. The fields get their start
 * values here, and only the normalisation choice has an accessor pair.
 */
#include "gui/peaks/UCalcMIF.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/NumberFormat.h"

namespace rpgui {

namespace {

// No validator is attached, so the field accepts any text and whoever reads it has to check the
// number.
QLineEdit* MakeEdit(QWidget* parent, const QString& name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setMinimumWidth(64);
    e->setMaximumWidth(90);
    return e;
}

QSpinBox* MakeSpin(QWidget* parent, const QString& name, int min, int max, int value) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    // The range comes before the value because setValue clamps to the current range, which is 0 to
    // 99 in a new QSpinBox. A default of 150 set first would end up as 99.
    s->setRange(min, max);
    s->setValue(value);
    s->setMinimumWidth(64);
    s->setMaximumWidth(90);
    return s;
}

}  // namespace

TFCalcMIF::TFCalcMIF(QWidget* parent) : TFCalcMax(parent) {
    setObjectName(QStringLiteral("FCalcMIF"));
    setWindowTitle(QStringLiteral("FCalcMIF"));
    // The base constructor has already filled and merged this menu; only its title changes, its
    // actions stay.
    MenuMax->setTitle(tr("Таблица"));
    // This is the class's own private BuildPanel. The base has a non-virtual one of the same name,
    // which has already run and made PanelLeft.
    BuildPanel();
}

// The parameter panel below the table.
void TFCalcMIF::BuildPanel() {
    // Created before the Build helpers run, since they use PanelParams as the parent of their
    // widgets.
    PanelParams = new QFrame(PanelLeft);
    PanelParams->setObjectName(QStringLiteral("PanelParams"));
    // The member is declared as a plain QWidget, so the cast is needed to reach setFrameShape; it
    // holds because the object was created as a QFrame just above.
    static_cast<QFrame*>(PanelParams)->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(PanelParams);
    g->setContentsMargins(6, 6, 6, 6);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(4);
    BuildFileRow(g);
    BuildFields(g);
    g->addWidget(BuildNormalisation(), 7, 0, 1, 4);
    // Columns 1 and 3 hold the fields and share the spare width; the label columns get none.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    AddBelowTable(PanelParams);
}

// A label of the parameter panel.
QLabel* TFCalcMIF::ParamLabel(const QString& text) {
    return new QLabel(text, PanelParams);
}

// The parameter file on a line of its own, so that the label columns stay narrow.
void TFCalcMIF::BuildFileRow(QGridLayout* g) {
    auto* fileRow = new QHBoxLayout;
    fileRow->setSpacing(8);
    fileRow->addWidget(ParamLabel(tr("Файл параметров")));
    LbFileName = ParamLabel(QStringLiteral("DEFAULT1.DAT"));
    LbFileName->setObjectName(QStringLiteral("LbFileName"));
    fileRow->addWidget(LbFileName, 1);
    g->addLayout(fileRow, 0, 0, 1, 4);
}

// The parameters, label and field pairs, two to a row.
void TFCalcMIF::BuildFields(QGridLayout* g) {
    EdIOS = MakeEdit(PanelParams, QStringLiteral("EdIOS"), QStringLiteral("1000"));
    EdZ = MakeEdit(PanelParams, QStringLiteral("EdZ"), QStringLiteral("10"));
    EdU = MakeEdit(PanelParams, QStringLiteral("EdU"), QStringLiteral("0"));
    EdSigma = MakeEdit(PanelParams, QStringLiteral("EdSigma"), QStringLiteral("0"));
    EdEko = MakeEdit(PanelParams, QStringLiteral("EdEko"), QStringLiteral("0"));
    EdBegin = MakeEdit(PanelParams, QStringLiteral("EdBegin"), QStringLiteral("0"));
    // "30,0" in a comma locale: the default is written as the user's numbers are.
    EdEnd = MakeEdit(PanelParams, QStringLiteral("EdEnd"), FormatFixed(30, 1, 15));
    SELayers = MakeSpin(PanelParams, QStringLiteral("SELayers"), 2, 9, 4);
    SEPackets = MakeSpin(PanelParams, QStringLiteral("SEPackets"), 1, 200, 40);

    // Label and field pairs, two to a row; "Lamda" and "Точек" are labels without a field.
    struct Place {
        // The column is that of the label and the field goes one to its right, so col is 0 or 2.
        QString text;
        QWidget* field;
        int row, col;
    };
    const Place places[] = {
        {QStringLiteral("IOS"), EdIOS, 1, 0},
        {QStringLiteral("Z"), EdZ, 1, 2},
        {QStringLiteral("U"), EdU, 2, 0},
        {QStringLiteral("Sigma"), EdSigma, 2, 2},
        {QStringLiteral("Eko"), EdEko, 3, 0},
        {tr("Начало"), EdBegin, 4, 0},
        {tr("Конец"), EdEnd, 4, 2},
        {tr("Слоев"), SELayers, 5, 0},
        {tr("Число пакетов"), SEPackets, 5, 2},
    };
    for (const Place& p : places) {
        QLabel* l = ParamLabel(p.text);
        l->setBuddy(p.field);
        g->addWidget(l, p.row, p.col);
        g->addWidget(p.field, p.row, p.col + 1);
    }
    LbLamda = ParamLabel(QStringLiteral("Lamda"));
    LbLamda->setObjectName(QStringLiteral("LbLamda"));
    LbPoints = ParamLabel(tr("Точек"));
    LbPoints->setObjectName(QStringLiteral("LbPoints"));
    // These two cells are left free by the table above; a new entry there must not reuse row 3,
    // column 2 or row 6, column 0.
    g->addWidget(LbLamda, 3, 2);
    g->addWidget(LbPoints, 6, 0);
}

QWidget* TFCalcMIF::BuildNormalisation() {
    ModeNorm = new QGroupBox(tr("Нормировка  графика"), PanelParams);
    ModeNorm->setObjectName(QStringLiteral("ModeNorm"));
    auto* items = new QVBoxLayout(ModeNorm);
    FModeNorm = new QButtonGroup(this);
    const QString names[] = {tr("На максимальную I"), tr("на IOS")};
    for (int k = 0; k < 2; ++k) {
        auto* b = new QRadioButton(names[k], ModeNorm);
        // The id equals the position in names, which lets ModeNormIndex return the checked id
        // directly.
        FModeNorm->addButton(b, k);
        items->addWidget(b);
    }
    // Has to follow the loop, because the button is looked up by its id.
    SetModeNormIndex(1);
    return ModeNorm;
}

TFCalcMIF::~TFCalcMIF() = default;

int TFCalcMIF::ModeNormIndex() const {
    // The group is exclusive and the constructor checks a button, so the result is 0 or 1;
    // checkedId gives -1 only when nothing is checked.
    return FModeNorm->checkedId();
}

void TFCalcMIF::SetModeNormIndex(int index) {
    // An index without a button, such as 2, gives null and leaves the choice unchanged.
    if (QAbstractButton* b = FModeNorm->button(index)) b->setChecked(true);
}

}  // namespace rpgui
