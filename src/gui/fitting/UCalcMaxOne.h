#pragma once
// TFCalcMaxOne: the single-maximum window ("Расчет параметров одиночного максимума").
// For one diffraction maximum the
// table lists side by side the position, interplanar spacing, intensity, half-width and
// asymmetry found by three direct estimators and by fits of four Cauchy-type shapes
// (Hooke-Jeeves or Levenberg-Marquardt, σ = 1 or √y, chosen on the page "Опции"); the chart
// shows the data points and the fitted curves, the page "Результаты" each fit's statistics
// and standard errors. Nothing is computed on opening: "Обновить" runs the whole
// calculation (rp::TSingleMaxFit of fitting/SingleMaxFit.h) with the Kα1 wavelength of the
// anode chosen in KVL.
//
// Opened by the main window's command "Параметры одиночного максимума" (ACalcMaxOne) with
// the chosen array handed over through SetData.
#include "core/fitting/SingleMaxFit.h"
#include "core/model/UKV_GetXY.h"
#include "gui/peaks/UCalcMax.h"

namespace rpgui {

class TKVLookupComboBox;

class TFCalcMaxOne : public TFCalcMax {
    Q_OBJECT
  public:
    explicit TFCalcMaxOne(QWidget* parent = nullptr);
    ~TFCalcMaxOne() override;

    // "Обновить": estimators, fits, table rows 1..7, memo lines and curves.
    void ARefreshExecute() override;
    // The base's hand-over; the anode choice then starts from the wavelength of the array's
    // file, when it gives one.
    void SetData(rp::TKV_GetXY& array, const QString& caption, int copyMode) override;

    TKVLookupComboBox* KVL = nullptr;       // anode: items the symbols, values the atomic numbers
    TKVLookupComboBox* CBMethod = nullptr;  // "Метод": opti (Hooke-Jeeves), lm
    TKVLookupComboBox* CBWeight = nullptr;  // "Веса": one, sqrt

    // The estimators CalcMaxSt, CalcMaxPar, CalcMaxCT, the minimisers opti..opti4 and the
    // shapes Koshi2, Koshi1, Koshi2A, Koshi1A, all reading XY.
    rp::TSingleMaxFit Fit;

    // The fitted curves: "Коши^2", "Коши", "Коши^2 ас.", "Коши ас. ".
    rp::TKV_Series SeriesKoshi2, SeriesKoshi1, SeriesKoshi2A, SeriesKoshi1A;
    rp::TKV_GetXYforSeries xy_koshi2, xy_koshi1, xy_koshi2a, xy_koshi1a;

    QSize sizeHint() const override { return QSize(1250, 640); }

  private:
    // Widens the table's panel to show every column (it never narrows it).
    void ShowWholeTable();
};

}  // namespace rpgui
