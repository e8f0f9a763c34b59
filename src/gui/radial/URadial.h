#pragma once
// TFRadialRasp: the radial distribution window: the distribution of an amorphous profile,
// computed stage by stage
// (radial/URadial.h) on the working array XY_ser ("Массив данных (доп)", red); XY (green)
// shows the auxiliary curve of a stage (f² after stage 2, the density parabola 4πr²ρ0 after
// stage 3a). The stage buttons follow the chain 1 (B1a or B1b) → 2 (B2) → 2a (B2a) → 3 (B3)
// → 3a (B3a) or 3+ (B3p, repeatable): each stage disables its button and enables the next.
//
// The command "Функция радиального распределения" asks for an array and calls SetData, which
// copies it by the copy mode into XY_ser and starts a new chain. A number field that does not
// parse, and a stage the core refuses (points with 2θ ≤ α, a zero intensity, ...), show the
// error and leave the buttons as they were.
#include <QString>
#include <functional>

// The core stages share this header's name: they are included by their path in the tree.
#include "core/radial/RadialStages.h"
#include "gui/radial/UCalcData.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace rpgui {

class TFRadialRasp : public TFCalcData {
    Q_OBJECT
  public:
    explicit TFRadialRasp(QWidget* parent = nullptr);
    ~TFRadialRasp() override;

    // Clears XY_ser and fills it from `array` by `copyMode` (rp::cmWhole, cmFragment,
    // cmChart); title "Исходный массив", XY cleared, only the stage-1 buttons enabled.
    void SetData(rp::TKV_GetXY& array, int copyMode);

    void FormCreate();
    void ComboBox1Change();
    void B1aClick();
    void B1bClick();
    void B2Click();
    void B2aClick();
    void B3Click();
    void B3aClick();
    void B3pClick();

    rp::TKV_Radial Radial;
    rp::TKV_Series SeriesSer;
    rp::TKV_GetXYforSeries XY_ser;

    QGroupBox* GroupStage1 = nullptr;
    QGroupBox* GroupStage2 = nullptr;
    QGroupBox* GroupStage3 = nullptr;
    QComboBox* ComboBox1 = nullptr;  // "Материал"
    QLineEdit* Edit1 = nullptr;      // μ
    QLineEdit* Edit2 = nullptr;      // α
    QLineEdit* Edit3 = nullptr;      // ρ0
    QLineEdit* Edit4 = nullptr;      // r_min
    QCheckBox* CBM = nullptr;        // "Множитель"
    QCheckBox* CBLorch = nullptr;    // "Функция Лорха" in the integral
    QPushButton* B1a = nullptr;
    QPushButton* B1b = nullptr;
    QPushButton* B2 = nullptr;
    QPushButton* B2a = nullptr;
    QPushButton* B3 = nullptr;
    QPushButton* B3a = nullptr;
    QPushButton* B3p = nullptr;

  protected:
    rp::TKV_GetXY& ReadOutArray() override { return XY_ser; }

  private:
    // The steps of the constructor.
    void BuildCharts();
    void BuildPanel();
    void BuildStage1();
    void BuildStage2();
    void BuildStage3();
    void Connect();

    void Step1(bool polarisation);
    // Runs a stage: on success the chart title, the axis titles and the buttons follow the
    // core; a failure is shown and changes nothing.
    void RunStage(const std::function<void()>& stage);
    void UpdateView();
    int FStage = 0;  // the last stage run: 0 none, 1, 2, 3 (2a), 4 (3), 5 (3a), 6 (3+)
};

}  // namespace rpgui
