#pragma once
// TFCalcMaxFur: the Fourier window, the Fourier coefficients of a single maximum (caption
// "Коэф. Фурье для
// одиночного максимума"), opened by the main window's "Разложение в ряд Фурье" after an
// array has been chosen, and the line-profile analysis built on them.
//
// "Обновить" locates the maximum (CalcMaxSt) and its centre of gravity (CalcMaxCT), takes off
// the background chosen on "Опции" (none, the line through the ends, or an array chosen by
// the user), and the core (peaks/FourierPeak.h) expands the profile in s = 2·sin θ / λ about
// that centre; a standard chosen on "Опции" divides the coefficients (Stokes). The table gets
// one row per harmonic n = 0 … "Количество" − 1 with "№" = n, "D" = the column length
// L = n / (s_max − s_min) in ångström and "M" = the modulus normalised to harmonic 0; the memo
// gets the same rows after a summary; the lower chart of the "График" page shows M against L.
//
// The page "Уоррен–Авербах" separates the window's profile (the first order, hkl given there)
// and a second order chosen through the array selection into size coefficients, rms strain
// and the column-length distribution (core/peaks/LineProfile.h), each on a chart of its own.
// The page "Уильямсон–Холл" reads a decomposition's result table (.tf4) of lines of the shape
// chosen there and draws β* against s with the fitted line (core/peaks/WilliamsonHall.h);
// with a standard's table ("Эталон…", its own shape) the instrument's breadth is taken off by
// the rule of the lines' shape, which the memo names, as it says when there is none. Both
// write their results to the memo.
#include <QString>

#include "core/json/BreadthSource.h"
#include "core/model/UKV_GetXY.h"
#include "core/peaks/LineProfile.h"
#include "core/peaks/UKV_CalcMax.h"
#include "core/peaks/WilliamsonHall.h"
#include "gui/peaks/UCalcMax.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace rpgui {

class TKVLookupComboBox;

class TFCalcMaxFur : public TFCalcMax {
    Q_OBJECT
  public:
    explicit TFCalcMaxFur(QWidget* parent = nullptr);
    ~TFCalcMaxFur() override;

    void ARefreshExecute() override;
    // The base's hand-over; the anode choice then starts from the wavelength of the array's
    // file, when it gives one.
    void SetData(rp::TKV_GetXY& array, const QString& caption, int copyMode) override;

    // The read-out over the coefficient chart: "  n=…  L=… Å  M=…" of the nearest point.
    QString ReadOutFur(const TChartMouse& m) const;

    // ---- background and standard ("Опции") ----
    // The background array and the standards are asked for through the array selection and
    // copied (by the chosen copy mode): later changes of their windows do not reach here.
    void ChooseBackgroundExecute();
    void ChooseStandardExecute();
    void ClearStandardExecute();
    // ---- Warren–Averbach ----
    void ChooseSecondExecute();
    void ChooseStandard2Execute();
    void AWarrenExecute();
    // ---- Williamson–Hall ----
    void AHallExecute();  // asks for a decomposition's lines (.tf4 or JSON), then RunHall
    // The correction's rule follows the shape the sample's lines were fitted with.
    void RunHall(const rp::TBreadthSource& sample, const QString& source);
    // The standard's lines (a .tf4 table of KVLShapeStd, or a decomposition's JSON) for the
    // instrumental correction.
    void AHallStandardExecute();
    void AHallNoStandardExecute();

    rp::TKV_CalcMaxStandart CalcMaxSt{"CalcMaxSt"};
    rp::TKV_CalcMaxCT CalcMaxCT{"CalcMaxCT"};
    QSpinBox* SECountFur = nullptr;
    TKVLookupComboBox* KVLAnode = nullptr;
    QComboBox* CBBackground = nullptr;  // "нет", "линейный", "массив"
    QPushButton* BBBackground = nullptr;
    QLabel* LBackground = nullptr;
    QPushButton* BBStandard = nullptr;
    QPushButton* BBNoStandard = nullptr;
    QLabel* LStandard = nullptr;

    TKVChart* ChartFur = nullptr;
    rp::TKV_Series SeriesFur;
    rp::TKV_GetXYforSeries XYFur;  // M against L after "Обновить"

    QWidget* TSWarren = nullptr;
    QPushButton* BBSecond = nullptr;
    QLabel* LSecond = nullptr;
    QPushButton* BBStandard2 = nullptr;
    QLabel* LStandard2 = nullptr;
    QSpinBox* SEH = nullptr;
    QSpinBox* SEK = nullptr;
    QSpinBox* SEL = nullptr;
    QSpinBox* SECountWA = nullptr;
    QPushButton* BBWarren = nullptr;
    TKVChart* ChartSize = nullptr;
    TKVChart* ChartStrain = nullptr;
    TKVChart* ChartDist = nullptr;
    rp::TKV_Series SeriesSize, SeriesStrain, SeriesDist;
    rp::TKV_GetXYforSeries XYSize, XYStrain, XYDist;

    QWidget* TSHall = nullptr;
    TKVLookupComboBox* KVLShape = nullptr;
    QPushButton* BBHall = nullptr;
    TKVLookupComboBox* KVLShapeStd = nullptr;
    QPushButton* BBHallStandard = nullptr;
    QPushButton* BBHallNoStandard = nullptr;
    QLabel* LHallStandard = nullptr;
    TKVChart* ChartHall = nullptr;
    rp::TKV_Series SeriesHall, SeriesHallFit;
    rp::TKV_GetXYforSeries XYHall, XYHallFit;

    // What was chosen (copies).
    rp::TLineProfile Background, Standard, Second, Standard2;
    QString BackgroundCaption, StandardCaption, SecondCaption, Standard2Caption;
    std::vector<rp::TBreadthLine> HallStandard;  // empty: no instrumental correction
    QString HallStandardCaption;
    bool HasStandard = false, HasSecond = false, HasStandard2 = false;

  private:
    double Lambda() const;
    // Asks for an array with `prompt` and copies it into `line`; false after Cancel.
    bool ChooseInto(const QString& prompt, rp::TLineProfile& line, QString& caption);
    // The lines of a decomposition asked for with the file dialog (none after Cancel): a .tf4
    // table of `shape`, or the JSON of rprofile-cli decompose with its own shape; `name` gets
    // the file's name.
    rp::TBreadthSource AskBreadthTable(const QString& shape, QString& name);
    void BuildOptions();
    void BuildWarrenPage();
    void BuildHallPage();
    TKVChart* MakeChart(QWidget* parent, const char* name, const QString& title,
                        const QString& bottom, const QString& left);
    void BindSeries(TKVChart* chart, rp::TKV_Series& series, rp::TKV_GetXYforSeries& xy,
                    const char* name, const QString& caption, uint32_t color,
                    rp::SeriesStyle style);
};

}  // namespace rpgui
