#pragma once
// TFDivisionProfile: the division window, division of a complex profile (caption "Division
// by Kvorn"), opened by
// the main window's "Разделение сложного профиля (Kvorn)" with the array the user chose; the
// array becomes KV_Source.
//
// The modelling window with a calculation: "Расчет параметров" refreshes the model, then
// for pass i = 1 … SE_MaxIter ("Максимальное число итераций") every element takes its
// correction step against the residual with the scale 1/√(1.5·i + 15), and the model is
// refreshed again (core: rp::RunDivision). The memo receives the pass number, then each
// element's caption and its "name = value" lines. A pass after which the residual grew is
// undone (the passes keep the best model seen), and the memo ends with the pass after which
// the residual stopped falling and the fit's statistics and errors. "Метод" offers
// Levenberg-Marquardt instead of the passes (the parameters in mode 0 stay), "Веса" σ = 1
// or √y. Edit1 ("Минимальная погрешность") is shown on the "Опции" page with SE_MaxIter and
// takes no part.
#include "gui/fitting/UModelProfile.h"

class QSpinBox;
class QLineEdit;

namespace rpgui {

class TKVLookupComboBox;

class TFDivisionProfile : public TFModelProfile {
    Q_OBJECT
  public:
    explicit TFDivisionProfile(QWidget* parent = nullptr);
    ~TFDivisionProfile() override;

    void ACalcExecute() override;

    QSpinBox* SE_MaxIter = nullptr;
    QLineEdit* Edit1 = nullptr;
    TKVLookupComboBox* CBMethod = nullptr;  // "Метод": kvorn, lm
    TKVLookupComboBox* CBWeight = nullptr;  // "Веса": one, sqrt
};

}  // namespace rpgui
