/*
 * Connects the doublet dialog's controls to KV_Dublet, which works on the base's R_Data and
 * R_Calc. SourceSet seeds the controls from the new profile, and Recalculate copies every control
 * into KV_Dublet before executing it. User changes reach Recalculate through ParamsChanged. The
 * code's own writes to connected controls block signals, so a half-updated set of values isn't
 * calculated. SettingsText describes the controls, and its copy in FComputed describes the result
 * held in R_Calc.
 */
#include "gui/preprocessing/USelectDublet.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "core/files/Anodes.h"
#include "core/formats/Measurement.h"
#include "gui/shell/NumberFormat.h"
#include "gui/widgets/AnodeChoice.h"
#include "gui/widgets/KVComb.h"
#include "gui/widgets/KVRadioGroup.h"

namespace rpgui {

namespace {

QDoubleSpinBox* NumberBox(QWidget* parent, const char* name, int decimals, double lo, double hi,
                          double step) {
    auto* b = new QDoubleSpinBox(parent);
    b->setObjectName(QString::fromLatin1(name));
    // The precision is set before the range because QDoubleSpinBox rounds its bounds to the
    // current number of decimals.
    b->setDecimals(decimals);
    b->setRange(lo, hi);
    b->setSingleStep(step);
    b->setKeyboardTracking(false);  // a typed number counts once it is complete
    return b;
}

bool Same(double a, double b) {
    return std::fabs(a - b) < 1e-9;
}

}  // namespace

TFSelectDublet::TFSelectDublet(QWidget* parent) : TFSelectCalc(parent) {
    setWindowTitle(tr("Выделение дублета"));
    // KV_Dublet works through these pointers. R_Data and R_Calc are base class members, so they
    // exist before KV_Dublet and outlive it.
    KV_Dublet.SetSource(&R_Data);
    KV_Dublet.SetDistance(&R_Calc);

    RGType->setTitle(tr("Дублет"));
    RGType->SetItems({tr("Речингер (слева)"), tr("Речингер (справа)")});
    RGType->SetItemIndex(0);
    RGType->setEnabled(false);

    Label1 = new QLabel(tr("АНОД"), Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    KVL = AnodeCombo(Panel2, "KVL", 0);  // the first anode
    Panel2Layout()->addWidget(Label1);
    Panel2Layout()->addWidget(KVL);
    // Must come before ApplyAnode, which writes to LbL1 and LbL2; both are null until they are
    // built here.
    BuildWavelengths();

    BBCalc->setVisible(true);
    RGPlot->setVisible(false);
    RGSelelect->setVisible(false);
    SLeft.Visible = false;
    SRight.Visible = false;

    ApplyAnode();
    // ApplyAnode changes both wavelengths silently, so choosing an anode causes one recalculation,
    // made after both lines are in place.
    connect(KVL, &QComboBox::currentIndexChanged, this, [this] {
        ApplyAnode();
        ParamsChanged();
    });
    for (QDoubleSpinBox* b : {LbL1, LbL2, ERatio})
        connect(b, &QDoubleSpinBox::valueChanged, this, [this] { ParamsChanged(); });
    connect(RGShift, &TKVRadioGroup::Clicked, this, [this] { ParamsChanged(); });
}

void TFSelectDublet::BuildWavelengths() {
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    LbL1 = NumberBox(Panel3, "LbL1", 8, 0.01, 10, 0.0001);
    LbL2 = NumberBox(Panel3, "LbL2", 8, 0.01, 10, 0.0001);
    for (QDoubleSpinBox* b : {LbL1, LbL2}) b->setStyleSheet(QStringLiteral("color: #0000c0;"));
    ERatio = NumberBox(Panel3, "ERatio", 3, 0, 1, 0.05);
    ERatio->setValue(rp::kDubletRatio);
    form->addRow(QStringLiteral("Kα1, Å"), LbL1);
    form->addRow(QStringLiteral("Kα2, Å"), LbL2);
    form->addRow(QStringLiteral("Kα2/Kα1"), ERatio);
    Panel3Layout()->addLayout(form);
    RGShift = new TKVRadioGroup(tr("Сдвиг Kα2"), {tr("по каждой точке"), tr("средний")},
                                rp::dsPerPoint, Panel3);
    RGShift->setObjectName(QStringLiteral("RGShift"));
    Panel3Layout()->addWidget(RGShift);
}

// ComboText gives the selected entry's numeric key, while currentText gives the label shown. The
// caller has to recalculate, since the blocked boxes report nothing.
void TFSelectDublet::ApplyAnode() {
    const int z = KVL->ComboText().toInt();
    const QSignalBlocker b1(LbL1), b2(LbL2);
    LbL1->setValue(rp::GetLalfa1(z));
    LbL2->setValue(rp::GetLalfa2(z));
}

void TFSelectDublet::SourceSet() {
    const rp::TKalphaPair pair = rp::KalphaPairOf(R_Data.FWavelength, R_Data.FWavelength2);
    {
        // Unblocked, a changed selection would run the KVL handler here, before the file's own
        // wavelengths and ratio are set.
        const QSignalBlocker block(KVL);
        SelectAnodeOfWavelength(*KVL, R_Data.FWavelength);
    }
    // Wavelengths stated by the file take precedence over the table's. If the file gave neither a
    // pair nor a known anode, LbL1 and LbL2 keep their values.
    if (pair.FromFile) {
        const QSignalBlocker b1(LbL1), b2(LbL2);
        LbL1->setValue(pair.Lalfa1);
        LbL2->setValue(pair.Lalfa2);
    } else if (pair.Anode) {
        ApplyAnode();
    }
    // Zero or less means that no ratio is stated, and ERatio keeps its value. The box limits what
    // it takes to 0 … 1 with three decimals, so 0.51234 becomes 0.512.
    if (R_Data.FRatio > 0) {  // the ratio the file states
        const QSignalBlocker block(ERatio);
        ERatio->setValue(R_Data.FRatio);
    }
}

void TFSelectDublet::RGTypeClick() {
    ParamsChanged();
}

QString TFSelectDublet::GetTitle() {
    return tr("Дублет");
}

// The anode is named only when both wavelengths match its table lines, even if they were typed;
// one differing line makes the text list both. A ratio of 0.5 is left out, while 0.45 is added
// before the closing bracket.
QString TFSelectDublet::SettingsText() const {
    const int z = KVL->ComboText().toInt();
    const double l1 = LbL1->value(), l2 = LbL2->value(), ratio = ERatio->value();
    const bool anodeLines = Same(l1, rp::GetLalfa1(z)) && Same(l2, rp::GetLalfa2(z));
    QString text = anodeLines ? tr("(Анод  %1").arg(KVL->currentText())
                              : QStringLiteral("(Kα1 = ") + FormatFixed(l1, 6, 15) +
                                    QStringLiteral(" Å, Kα2 = ") + FormatFixed(l2, 6, 15) +
                                    QStringLiteral(" Å");
    if (!Same(ratio, rp::kDubletRatio))
        text += QStringLiteral(", Kα2/Kα1 = ") + FormatFixed(ratio, 3, 15);
    return text + QStringLiteral(")");
}

// FComputed is empty only before the first recalculation, since SettingsText returns at least its
// brackets. Afterwards the header describes the calculated result.
QString TFSelectDublet::GetParams() {
    return FComputed.isEmpty() ? SettingsText() : FComputed;
}

void TFSelectDublet::Recalculate() {
    KV_Dublet.SetLalfa1(LbL1->value());
    KV_Dublet.SetLalfa2(LbL2->value());
    KV_Dublet.SetRatio(ERatio->value());
    KV_Dublet.Setmode_dublet(RGType->ItemIndex());
    // Only index 1 selects the mean shift; any other index, including no selection, means per
    // point.
    KV_Dublet.SetShiftMode(RGShift->ItemIndex() == 1 ? rp::dsMean : rp::dsPerPoint);
    KV_Dublet.Execute();
    KV_Dublet.ADD_TEXT(FStepLines);
    // Taken after Execute, so the stored text belongs to the result just written to R_Calc.
    FComputed = SettingsText();
}

}  // namespace rpgui
