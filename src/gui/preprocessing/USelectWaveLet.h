#pragma once
// TFSelectWaveLet: the wavelet filtering dialog. The ordinates are decomposed with the
// Daubechies filter of order WaveletOrder over DecompLevel levels, every detail is zeroed and
// the profile rebuilt from the coarsest approximation into R_Calc; a change of either spin
// edit recalculates. A transform error (a profile too short for the filter and the levels)
// is shown and R_Calc keeps its previous contents.
#include "core/preprocessing/WaveletTransform.h"
#include "gui/preprocessing/USelectCalc.h"

class QSpinBox;

namespace rpgui {

class TFSelectWaveLet : public TFSelectCalc {
    Q_OBJECT
  public:
    explicit TFSelectWaveLet(QWidget* parent = nullptr);

    QString GetTitle() override;   // "Вайвлет преобразование"
    QString GetParams() override;  // empty
    void Recalculate() override;

    // The decomposition of the last successful recalculation (its details zeroed).
    const rp::TDecomposition& Decomposition() const { return FDecomposition; }

    QSpinBox* WaveletOrder = nullptr;
    QSpinBox* DecompLevel = nullptr;

  private:
    rp::TDecomposition FDecomposition;
};

}  // namespace rpgui
