#pragma once
// TFSelectFon2: the manual background dialog. The user places the two ends of a straight
// background line by double-clicking the chart (RGSelelect chooses which end moves); the
// node goes exactly where the mouse is, not onto a data point. The line through the yellow
// and the red node is subtracted from every point (without clipping) into R_Calc, and R_Fon
// holds the two nodes.
//
// Two nodes at one abscissa define no line: the dialog says so (NodesOnOneAbscissaMessage)
// and keeps its previous result until a node is moved.
#include "gui/preprocessing/USelectCalc.h"

namespace rpgui {

class TFSelectFon2 : public TFSelectCalc {
    Q_OBJECT
  public:
    explicit TFSelectFon2(QWidget* parent = nullptr);

    QString GetTitle() override;   // "Параметры фона:"
    QString GetParams() override;  // "Узловые точки:"
    void Recalculate() override;

    static QString NodesOnOneAbscissaMessage();

  protected:
    void PlaceMark() override;
};

}  // namespace rpgui
