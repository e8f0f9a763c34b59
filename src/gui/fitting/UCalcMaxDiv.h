#pragma once
// TFCalcMaxDiv: the decomposition window ("Разделение сложных профилей на составляющие").
// The measured profile xy_dat is represented as the sum of any number of lines of one shape
// of the shape table and a polynomial background; the table SG (line number, position,
// intensity, the shape's widths and extra parameter, then the row "Фон" of the background's
// coefficients) is the master copy of the lines, read into a fit model (rp::ModelFromTable)
// by every command: the cells the user left as the last fit wrote them keep that fit's
// numbers in full. "Обновить" draws the lines of the table, "Расчет" refines all of them at
// once with the chosen minimiser, "Добавить" / "Удалить" (and a right click on the chart)
// add and remove lines, "Найти максимумы" fills the table with the maxima a peak search
// finds (rp::FindPeaks of peaks/PeakSearch.h) in the part of the profile the chart shows.
// The chart shows the measured points, the model XY (the sum of the lines and the
// background), the residual xy_er, the background xy_fon and one curve per line (drawn on the
// background; twelve curves at first, more as lines are added). After a calculation the memo
// receives its statistics and every line's numbers with their standard errors; a fit that fails by
// the verdict (rp::FitFailure) is reported and leaves the table as it was. "Сохранить
// результаты" writes the last fit as a .tf4 table or a CSV file with the standard errors.
// The computation is rp::TDecomposeFit (fitting/DecomposeFit.h).
//
// Opened by the main window's command "Разделение" (ADiv), which hands the chosen array over
// through AssignData.
#include <deque>
#include <optional>

#include "core/fitting/DecomposeFit.h"
#include "core/fitting/DecomposeTable.h"
#include "core/model/UKV_GetXY.h"
#include "gui/peaks/UCalcMax.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace rpgui {

class TKVLookupComboBox;
class TKVRadioGroup;
struct TChartMouse;

class TFCalcMaxDiv : public TFCalcMax {
    Q_OBJECT
  public:
    explicit TFCalcMaxDiv(QWidget* parent = nullptr);
    ~TFCalcMaxDiv() override;

    // Copies the chosen array into xy_dat by the copy mode and makes `title` the chart title.
    void AssignData(rp::TKV_GetXY& array, const QString& title, int copyMode);
    // The generic hand-over of the peak windows does the same.
    void SetData(rp::TKV_GetXY& array, const QString& caption, int copyMode) override;

    // ---- commands -----------------------------------------------------------------------
    void ARefreshExecute() override;  // TableToFunc, UpdateGraph
    void ACalcExecute();              // "Расчет"
    void AADDExecute();               // "Добавить"
    void ADelExecute();               // "Удалить"
    // "Найти максимумы": the table becomes one line a maximum found within the chart's view
    // of the points (rp::ModelFromPeaks: the numbers as found behind the table's five
    // decimals; the background row kept); nothing found leaves it as it was, and so does a
    // background row that does not read or a view the search refuses (rp::Error).
    void AFindPeaksExecute();
    void ATSaveExecute() override;  // the lines as numbers, without header and numbers
    void ATLoadExecute() override;  // at most SpinEdit3 lines
    // "Сохранить результаты": the last fit's lines, background and statistics with their
    // standard errors, as a .tf4 result table or a CSV file (by the name's extension).
    void AMSaveExecute() override;
    // A right click on the chart adds a line at the cursor.
    void Chart1MouseDown(const TChartMouse& m);
    // The read-out over the measured points (the model's value at the point named as its curve).
    void Chart1MouseMove(const TChartMouse& m) override;

    // ---- the table and the graph ----------------------------------------------------------
    // The model of the table: its M lines in the chosen shape and the background row as the
    // start of the chosen background; rp::Error (a conversion error) for a cell that is not
    // a number, with nothing changed.
    rp::TFitModel TableModel();
    // Shows a model in the table (M its lines) as the model whose numbers the table holds.
    void ShowModel(const rp::TFitModel& m);
    void TableToFunc();  // the table's model into the lines (Fit.SetModel)
    void FuncToTable();  // the lines' model into the table
    void UpdateGraph();
    // M, the number of lines in use ("Максимумов").
    int LineCount() const;
    // The last calculation's result (none before the first or after a failed one).
    const std::optional<rp::TDecomposeResult>& LastResult() const { return FResult; }

    rp::TDecomposeFit Fit;  // the lines of the four shapes and the three minimisers

    // ---- arrays and series -----------------------------------------------------------------
    // XY (of the base) is the model "Модельный"; its series SeriesWork is the black line.
    rp::TKV_Series SeriesDat, SeriesEr, SeriesFon;
    rp::TKV_GetXYforSeries xy_dat;  // "Массив данных", the points "Исходный"
    rp::TKV_GetXYforSeries xy_er;   // "Невязка", the residual
    rp::TKV_GetXYforSeries xy_fon;  // "Фон", the fitted background
    // xy1 … "Линия №k", one per line: twelve at first, more as lines are added (a deque: the
    // arrays bound to the chart never move).
    std::deque<rp::TKV_Series> SeriesLines;
    std::deque<rp::TKV_GetXYforSeries> xyLines;

    // ---- controls (the pages "Оптимизация", "Расчет", "Дополнительно" of "Опции") ---------
    QTabWidget* OptionPages = nullptr;
    TKVLookupComboBox* CBMO = nullptr;     // "Метод": opti, opti46, opti108, lm
    TKVLookupComboBox* KVLForm = nullptr;  // "Форма линий": the shapes of the shape table
    TKVLookupComboBox* CBFon = nullptr;    // "Фон": none, constant, linear, quadratic
    TKVLookupComboBox* CBWeight = nullptr;  // "Веса": one, sqrt
    QSpinBox* SpinEdit1 = nullptr;          // "Иттераций"
    QLineEdit* Edit1 = nullptr;             // "Шаг (мин.)"
    QLineEdit* Edit5 = nullptr;             // "Шаг (нач.)"
    QLineEdit* Edit2 = nullptr;             // "Ошибка"
    TKVRadioGroup* rgprot = nullptr;        // "Протокол расчета"
    QSpinBox* SpinEdit2 = nullptr;          // "Максимумов", M
    QLineEdit* Edit3 = nullptr;             // "Полуширина" of an added line
    QLineEdit* Edit4 = nullptr;             // "Интенсив." of an added line
    QSpinBox* SpinEdit3 = nullptr;          // "Не более": row limit of a loaded table
    TKVRadioGroup* RGADD = nullptr;         // intensity of a line added on the chart
    TKVLookupComboBox* CBMC = nullptr;      // disabled
    QCheckBox* CheckBox1 = nullptr;         // "Равная полуширина", disabled
    QCheckBox* CheckBox2 = nullptr;         // "Симметричные профили", disabled

    QAction* ACalc = nullptr;
    QAction* AADD = nullptr;
    QAction* ADel = nullptr;
    QAction* AFindPeaks = nullptr;

    QSize sizeHint() const override { return QSize(1150, 680); }

  private:
    // The steps of the constructor, in their order.
    void BuildCharts();
    void BuildLineSeries();
    void BuildTable();
    void BuildOptions();
    void BuildOptimizationPage();
    void BuildCalculationPage();
    void BuildMorePage();
    void BuildCommands();
    void Connect();

    // A curve for one more line (series, array, colour), registered as the arrays before it.
    void AddLineCurve();
    // Ends an edit in progress in the table, so that commands read what the user typed.
    void CommitTableEdit();
    // Makes the table hold exactly the header and M rows (a new row as "Добавить" fills it).
    void SpinEdit2Changed(int m);
    void SetLineCount(int m);
    // Widens the columns to their texts (the number column stays narrow).
    void FitTableColumns();
    // The table's columns and header follow the chosen shape.
    void KVLFormChanged();
    bool FSyncing = false;
    int FNumberWidth = 0;
    rp::TFitModel FShown;  // the numbers behind the table as the last fit or load wrote it
    std::optional<rp::TDecomposeResult> FResult;
};

}  // namespace rpgui
