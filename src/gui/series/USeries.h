#pragma once
// TFSeries: the series window ("Серия профилей"). One decomposition model refined pattern
// after pattern over a
// series of files (in situ, operando), each pattern started from the result of the one
// before: the files or a folder, the start lines (a .tf4 table or the lines of an open
// decomposition window), the shape, the method and the range are chosen in the window;
// "Расчет" runs the fit on a worker thread with progress and Cancel. The table lists one row
// per pattern (status, every parameter with its standard error, R_wp); the chart draws any
// parameter against the pattern index with error bars; a click on a row opens that pattern
// in a decomposition window with its fitted lines. The results go to .csv and .xlsx.
//
// The computation is rp::FitSeries (core/series/SeriesFit.h); the window binds its options
// and moves the rows into the table and the chart.
#include <QString>
#include <string>
#include <vector>

#include "core/model/UKV_GetXY.h"
#include "core/series/SeriesFit.h"
#include "core/series/SeriesResult.h"
#include "gui/shell/uKVFormCommon.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace rpgui {

class TFCalcMaxDiv;
class TKVChart;
class TKVLookupComboBox;
class TSeriesRun;

class TFSeries : public TKVFormCommon {
    Q_OBJECT
  public:
    explicit TFSeries(QWidget* parent = nullptr);
    ~TFSeries() override;

    // ---- the series and its start ----------------------------------------------------------
    void SetFiles(const std::vector<std::string>& files);
    const std::vector<std::string>& Files() const { return FFiles; }
    void SetStart(const rp::TFitModel& start, const QString& source);
    const rp::TFitModel& Start() const { return FStart; }
    // The options and the order the controls give; rp::Error for a number that does not read.
    rp::TSeriesFitOptions Options() const;
    rp::TSeriesPlan Plan() const;

    // ---- commands (the actions call them through RunGuarded) ------------------------------
    void AFilesExecute();   // "Файлы...": several files of a folder
    void AFolderExecute();  // "Папка...": every readable profile file, in natural order
    void ATableExecute();   // "Стартовая таблица...": a .tf4 table
    void AFromDivExecute();  // "Из окна разделения": the active decomposition window's lines
    void ACalcExecute();   // "Расчет"
    void ACsvExecute();    // "Сохранить CSV..."
    void AExcelExecute();  // "Экспорт в Excel"
    // Opens the pattern of table row `row` with its fitted lines in a new decomposition
    // window; rp::Error for a pattern without a fit.
    TFCalcMaxDiv* OpenPattern(int row);

    // ---- results ---------------------------------------------------------------------------
    const std::vector<rp::TSeriesRow>& Rows() const { return FRows; }
    TSeriesRun* Run() const { return FRun; }
    // The parameter the chart shows (a name of rp::RowValues, or "rwp").
    void ShowParameter(const QString& name);

    bool CanClose() override;  // a running fit is cancelled first

    QTableWidget* Table = nullptr;
    TKVChart* Chart = nullptr;
    QComboBox* CBParam = nullptr;           // "Параметр" of the chart
    TKVLookupComboBox* KVLForm = nullptr;   // "Форма линий"
    TKVLookupComboBox* CBMO = nullptr;      // "Метод"
    TKVLookupComboBox* CBBack = nullptr;    // "Фон"
    TKVLookupComboBox* CBWeight = nullptr;  // "Веса"
    QCheckBox* CBRange = nullptr;           // "Только диапазон"
    QLineEdit* EditFrom = nullptr;          // 2θ от
    QLineEdit* EditTo = nullptr;            // 2θ до
    QCheckBox* CBReverse = nullptr;         // "С конца серии"
    QLineEdit* EditJump = nullptr;          // "Скачок R_wp, раз"
    QLabel* LabelFiles = nullptr;
    QLabel* LabelStart = nullptr;
    QLabel* LabelState = nullptr;

    QAction* AFiles = nullptr;
    QAction* AFolder = nullptr;
    QAction* ATable = nullptr;
    QAction* AFromDiv = nullptr;
    QAction* ACalc = nullptr;
    QAction* ACsv = nullptr;
    QAction* AExcel = nullptr;

    // The parameter shown on the chart against the pattern index: good patterns and jumps.
    rp::TKV_Series SeriesGood, SeriesJump;
    rp::TKV_GetXYforSeries xy_param;  // "Параметр серии", offered to the other windows
    rp::TKV_GetXYforSeries xy_jump;

    QSize sizeHint() const override { return QSize(1100, 720); }

  private:
    // The steps of the constructor, in their order.
    void BuildRun();
    void BuildCommands();
    QWidget* BuildSourceBox(QWidget* parent);
    QWidget* BuildOptionsBox(QWidget* parent);
    QWidget* BuildResults(QWidget* parent);
    QWidget* BuildChartBox(QWidget* parent);
    void BuildCharts();
    void Connect();

    void BuildTable();
    void AddRow(const rp::TSeriesRow& row);
    void RunFinished(bool cancelled, const QString& error);
    void UpdateLabels();
    void RefreshChart();

    std::vector<std::string> FFiles;
    rp::TFitModel FStart;
    QString FStartSource;
    std::vector<rp::TSeriesRow> FRows;
    rp::TSeriesFitOptions FRunOptions;  // of the run whose rows the table holds
    TSeriesRun* FRun = nullptr;
};

}  // namespace rpgui
