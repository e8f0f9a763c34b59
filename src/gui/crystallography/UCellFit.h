#pragma once
// TFCellFit: "Параметры решётки". The profile XY is fitted as a whole: one line per
// reflection of each phase typed on the page "Опции" (one phase a line, NAME SYSTEM a=… :
// h k l, …, as in phase files; "Загрузить фазы..." reads such a file), each line's position
// 2θ(cell, h k l) + zero shift moved only through the phases' cells and the shift, heights,
// widths and shapes free or shared where the phases say so, and a polynomial background
// (rp::FitCell of crystallography/CellFit.h). The wavelength is the Kα1 of the chosen anode
// or one typed. "Обновить" marks where the reflections of the typed cells fall; "Расчет"
// fits and shows the model, the residual and each phase's reflection marks on the chart, the
// lines in the table SG, the cells with their errors and the zero shift in the table SGCells
// below it, and the fit's report in the memo. A failed or cancelled fit leaves the window as
// it was.
//
// Opened by the main window's command "Параметры решётки" (ACellFit) with the chosen array
// handed over through SetData.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/crystallography/CellFit.h"
#include "gui/peaks/UCalcMax.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace rpgui {

class TKVLookupComboBox;

class TFCellFit : public TFCalcMax {
    Q_OBJECT
  public:
    explicit TFCellFit(QWidget* parent = nullptr);
    ~TFCellFit() override;

    // The base's hand-over; the anode and the wavelength then start from the array's file,
    // when it gives a wavelength.
    void SetData(rp::TKV_GetXY& array, const QString& caption, int copyMode) override;

    // ---- commands -----------------------------------------------------------------------
    void ARefreshExecute() override;  // the reflection marks of the typed cells
    void ACalcExecute();              // "Расчет"
    void ALoadPhasesExecute();        // "Загрузить фазы...": a phase file into EPhases
    void ASavePhasesExecute();        // "Сохранить фазы...": EPhases into a file
    // The read-out over the profile's points (not over the marks drawn last).
    void Chart1MouseMove(const TChartMouse& m) override;

    // The phases typed (rp::Error naming the line for a fault) and the options chosen.
    std::vector<rp::TPhase> Phases() const;
    rp::TCellFitOptions Options() const;
    // The last fit (none before the first).
    const std::optional<rp::TCellFitResult>& LastResult() const { return FResult; }

    // ---- arrays and series -----------------------------------------------------------------
    // XY (of the base): the profile, drawn as points.
    rp::TKV_Series SeriesModel, SeriesEr;
    rp::TKV_GetXYforSeries xy_model;  // "Модельный"
    rp::TKV_GetXYforSeries xy_er;     // "Невязка"
    // Each phase's reflection marks, below the profile (a deque: the series on the chart
    // never move).
    std::deque<rp::TKV_Series> SeriesMarks;

    // ---- controls -------------------------------------------------------------------------
    TKVStringGrid* SGCells = nullptr;       // the cells with their errors, the zero shift
    QPlainTextEdit* EPhases = nullptr;      // "Фазы"
    TKVLookupComboBox* KVL = nullptr;       // "Анод": items the symbols, values Z
    QLineEdit* ELambda = nullptr;           // "Длина волны, Å"
    TKVLookupComboBox* KVLForm = nullptr;   // "Форма линий"
    TKVLookupComboBox* CBFon = nullptr;     // "Фон"
    TKVLookupComboBox* CBWeight = nullptr;  // "Веса"
    QCheckBox* CBZero = nullptr;            // "Уточнять сдвиг нуля"
    QCheckBox* CBFreeMixing = nullptr;  // "Доля Коши может быть больше 1"
    QLineEdit* EHeight = nullptr;  // "Начальная интенсивность" (0: the profile's)
    QLineEdit* EFwhm = nullptr;        // "Начальная полуширина"
    QSpinBox* SEIterations = nullptr;  // "Итераций"

    QAction* ACalc = nullptr;
    QAction* ALoadPhases = nullptr;
    QAction* ASavePhases = nullptr;

    QSize sizeHint() const override { return QSize(1250, 700); }

  private:
    // The steps of the constructor, in their order.
    void BuildCharts();
    void BuildPanel();
    void BuildOptions();
    void BuildCommands();
    void Connect();

    // A row of buttons of the phase commands below the phases.
    QWidget* PhaseButtons();
    // A table as tall as its rows.
    static void FitHeight(TKVStringGrid* grid);
    // The wavelength field takes the chosen anode's Kα1.
    void AnodeChanged();
    // The marks of the reflections, a series per phase, at their levels below the profile.
    void ShowMarks(const std::vector<rp::TReflection>& reflections,
                   const std::vector<rp::TPhase>& phases);
    void ShowResult(const rp::TCellFitResult& r, const std::vector<rp::TPhase>& phases,
                    const std::string& shape);

    std::optional<rp::TCellFitResult> FResult;
};

}  // namespace rpgui
