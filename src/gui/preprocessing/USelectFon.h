#pragma once
// TFSelectFon: the least-squares background dialog. A straight line is fitted to the points
// left of the yellow mark, right of the red mark, or between the marks (RGPlot, whose item
// index is the step's Mode), subtracted from the profile into R_Calc and drawn as R_Fon.
#include "gui/preprocessing/USelectCalc.h"

namespace rpgui {

class TFSelectFon : public TFSelectCalc {
    Q_OBJECT
  public:
    explicit TFSelectFon(QWidget* parent = nullptr);

    QString GetTitle() override;   // "Параметры фона:"
    QString GetParams() override;  // "Вид фона +Косой;  "
    void Recalculate() override;

    rp::TKV_DelFon KV_DelFon1;
};

}  // namespace rpgui
