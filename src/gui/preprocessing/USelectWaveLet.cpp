/*
 * Filters R_Data into R_Calc with rp::WaveletSmoothing, using the order and the number of levels
 * from two spin edits. Recalculate adds nothing to FStepLines, so this step contributes only its
 * header to the protocol.
 */
#include "gui/preprocessing/USelectWaveLet.h"

#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/common/Error.h"
#include "gui/shell/PromptService.h"
#include "gui/widgets/KVRadioGroup.h"

namespace rpgui {

namespace {
QSpinBox* MakeSpin(const char* name, QWidget* parent) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(1, 10);
    s->setValue(3);
    DisableTyping(s);  // the arrows only
    return s;
}
}  // namespace

TFSelectWaveLet::TFSelectWaveLet(QWidget* parent) : TFSelectCalc(parent) {
    setWindowTitle(QStringLiteral("FSelectWaveLet"));
    RGType->setTitle(tr("Вайвлет фильтрация"));
    WaveletOrder = MakeSpin("WaveletOrder", RGType);
    DecompLevel = MakeSpin("DecompLevel", RGType);
    auto* form = new QFormLayout;
    form->addRow(tr("Порядок вейвлета"), WaveletOrder);
    form->addRow(tr("Уровни разложения"), DecompLevel);
    // RGType gets no items here; it serves as a titled frame for the two spin edits.
    RGType->Body()->addLayout(form);
    RGPlot->setVisible(false);
    RGSelelect->setVisible(false);

    connect(WaveletOrder, &QSpinBox::valueChanged, this, [this] { ParamsChanged(); });
    connect(DecompLevel, &QSpinBox::valueChanged, this, [this] { ParamsChanged(); });
}

QString TFSelectWaveLet::GetTitle() {
    return tr("Вайвлет преобразование");
}

QString TFSelectWaveLet::GetParams() {
    return QString();
}

void TFSelectWaveLet::Recalculate() {
    try {
        // The assignment happens only if WaveletSmoothing returns, so after an rp::Error
        // FDecomposition still belongs to the last successful run. Other exception types pass
        // through to the caller.
        FDecomposition =
            rp::WaveletSmoothing(R_Data, R_Calc, WaveletOrder->value(), DecompLevel->value());
    } catch (const rp::Error& e) {
        ReportException(e);
    }
}

}  // namespace rpgui
