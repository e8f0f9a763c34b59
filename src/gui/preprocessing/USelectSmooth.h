#pragma once
// TFSelectSmooth: the smoothing dialog. RGType chooses linear, cubic or median smoothing and
// the spin edit SE_W the width of the window (3 … 10 points); each change recalculates.
#include "gui/preprocessing/USelectCalc.h"

class QSpinBox;

namespace rpgui {

class TFSelectSmooth : public TFSelectCalc {
    Q_OBJECT
  public:
    explicit TFSelectSmooth(QWidget* parent = nullptr);

    QString GetTitle() override;   // "Сглаживание"
    QString GetParams() override;  // empty
    void Recalculate() override;

    rp::TKV_SmoothALL KV_Smooth;
    QLabel* Label1 = nullptr;
    QSpinBox* SE_W = nullptr;
};

}  // namespace rpgui
