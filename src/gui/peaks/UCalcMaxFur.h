#pragma once
// TFCalcMaxFur: the Fourier coefficients of a single maximum (caption "Коэф. Фурье для
// одиночного максимума"), opened by the main window's "Разложение в ряд Фурье" after an
// array has been chosen.
//
// "Обновить" locates the maximum (CalcMaxSt) and its centre of gravity (CalcMaxCT), then the
// core (peaks/FourierPeak.h) expands the profile in s = 2·sin θ / λ about that centre. The
// table gets one row per harmonic n = 0 … "Количество" − 1 with "№" = n, "D" = the column
// length L = n / (s_max − s_min) in ångström and "M" = the modulus normalised to harmonic 0;
// the memo gets the same rows after a summary; the lower chart of the "График" page shows M
// against L. The "Опции" page holds "Количество" (SECountFur) and the anode (KVLAnode).
#include "core/model/UKV_GetXY.h"
#include "core/peaks/UKV_CalcMax.h"
#include "gui/peaks/UCalcMax.h"

class QSpinBox;

namespace rpgui {

class TKVLookupComboBox;

class TFCalcMaxFur : public TFCalcMax {
    Q_OBJECT
  public:
    explicit TFCalcMaxFur(QWidget* parent = nullptr);
    ~TFCalcMaxFur() override;

    void ARefreshExecute() override;

    // The read-out over the coefficient chart: "  n=…  L=… Å  M=…" of the nearest point.
    QString ReadOutFur(const TChartMouse& m) const;

    rp::TKV_CalcMaxStandart CalcMaxSt{"CalcMaxSt"};
    rp::TKV_CalcMaxCT CalcMaxCT{"CalcMaxCT"};
    QSpinBox* SECountFur = nullptr;
    TKVLookupComboBox* KVLAnode = nullptr;

    TKVChart* ChartFur = nullptr;
    rp::TKV_Series SeriesFur;
    rp::TKV_GetXYforSeries XYFur;  // M against L after "Обновить"
};

}  // namespace rpgui
