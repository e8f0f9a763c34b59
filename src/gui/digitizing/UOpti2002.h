#pragma once
// TFOpti2002: the plate-digitizing window ("Оцифровка ", opened by "Оцифровка
// фотопластинок"). Its "Оцифровка" measures the blackening of a photographic plate averaged
// over the band of rows between the top and bottom reference positions, column by column
// between the left and right ones (rp::PlatePhotometry); neither the calibration nor the
// colour range applies. The numeric edits c_min and c_max on the "Цвета" page are kept for
// the user's notes; no computation reads them.
#include "gui/digitizing/GraphWin.h"

class QLineEdit;

namespace rpgui {

class TFOpti2002 : public TFGraphWin {
    Q_OBJECT
  public:
    explicit TFOpti2002(QWidget* parent = nullptr);

    void AdigitalExecute() override;

    QLineEdit* c_min = nullptr;
    QLineEdit* c_max = nullptr;
};

}  // namespace rpgui
