#pragma once
// TFKV_datachart: the data window. One profile file (.da3, .da1, .da2, .s2d) is shown as an
// editable table beside a chart of the profile, both over the dataset cursor KVD; the chart's
// series is the window's published XY array "Массив данных", offered to every processing
// command. TFKV_da1 (windows/UKV_DA1.h) and TFKV_DA3 (windows/Ukv_DA3.h) are the windows the
// main window opens for .da1 and .da3 files; this base opens .da2 files (its default fields).
//
//     auto* w = new rpgui::TFKV_DA3;
//     rpgui::MainForm()->AddChild(w);
//     w->Load(fileName);               // a file that does not exist yet starts with one record
//
// Every posted edit, insertion and deletion reaches the file at once; "Правка" → "Отменить"
// (Ctrl+Z) and "Повторить" (Ctrl+Y) take them back and forth, each step written to the file
// at once too (core/files/DataSetUndo.h). Opening another file starts an empty history.
//
// Layout: the left panel holds the navigator bar, the grid below it and the panel of the
// insertion defaults at the bottom; the right panel holds the chart tool bar and the chart.
// The window frees itself when closed, with its dataset (which closes the file).
#include <QString>
#include <memory>
#include <vector>

#include "core/files/DataSetUndo.h"
#include "core/files/UKV_DDataSet.h"
#include "core/model/UKV_GetXY.h"
#include "gui/shell/UDM_Export.h"
#include "gui/shell/uKVFormCommon.h"
#include "gui/widgets/DataSetModel.h"

class QAction;
class QCheckBox;
class QGridLayout;
class QLineEdit;
class QSplitter;
class QToolBar;

namespace rpgui {

class TKVChart;
class TKVDBNavigator;
class TOpenKvornDataDialog;
class TSaveKvornDataDialog;
struct TChartMouse;

class TFKV_datachart : public TKVFormCommon, public IOfficeExportWindow {
    Q_OBJECT
  public:
    explicit TFKV_datachart(QWidget* parent = nullptr);
    ~TFKV_datachart() override;

    // Posts a record being edited, closes the dataset, opens it on `fileName` and captions the
    // window and the array with the name. A file without records (a new name, or an existing
    // empty file, which is said in a message) gets one new record with the insertion defaults
    // to edit; nothing reaches the file until the user edits or posts it. A file that cannot
    // be opened raises the dataset's error; the window keeps its caption and goes on showing
    // the file it had.
    void Load(const QString& fileName);
    void LoadDocument(const QString& fileName) override { Load(fileName); }
    // A change the user typed and did not post (a cell editor's text, a modified record)
    // is written before the window closes only when the user says so: Yes writes it (one undo
    // step), No drops it, Cancel (the default) keeps the window open with the change. An
    // unchanged record being edited, or the untouched new record of an empty file, is
    // dropped. When the change cannot be written the error is shown and the window stays.
    bool CanClose() override;

    // The size the window opens with in the main window's area.
    QSize sizeHint() const override { return FPreferredSize; }

    // The dataset as a table to Word (titled with the window caption) and to Excel.
    void ExportToWord() override;
    void ExportToExcel() override;

    // ---- handlers -------------------------------------------------------------------------
    void ALoadExecute();
    void ANewExecute();
    void AGSaveExecute();
    void KVDBeforeInsert();
    virtual void KVDAfterInsert() {}
    void DBChart1MouseMove(const TChartMouse& m);
    void KVDBNavigator1UserDef1();
    void KVDBNavigator1UserDef2();
    void AUndoExecute();
    void ARedoExecute();
    // The read-out for the cursor at abscissa x (inPlot false: outside the plotting area).
    QString ReadOut(double x, bool inPlot) const;

    // The chart's series takes its points from the fields X and Y of KVD (the derived windows
    // and .da2 windows); without it the chart stays empty.
    void SetChartBound(bool bound);
    bool ChartBound() const { return bool(FChartLink); }
    // Filter of both file dialogs and the default extension of the open dialog.
    void SetFileDialogs(const QString& filter, const QString& defaultExt);

    // ---- components (in the order of the form) --------------------------------------------
    rp::TKV_DDataSet KVD;
    rp::TDataSetUndo KVDUndo{KVD};  // the history of KVD's changes (undo, redo)
    TKVDataSource* DS = nullptr;
    QWidget* LeftPanel = nullptr;
    TKVDBNavigator* KVDBNavigator1 = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    QWidget* SettingsPanel = nullptr;
    QCheckBox* CBX = nullptr;
    QLineEdit* EDDX = nullptr;
    QCheckBox* CBY = nullptr;
    QLineEdit* EdInt = nullptr;
    QWidget* RightPanel = nullptr;
    QToolBar* ToolBar1 = nullptr;
    TKVChart* DBChart1 = nullptr;
    rp::TKV_Series Series1;
    rp::TKV_GetXYforSeries KV_GetXYforSeries1;
    TOpenKvornDataDialog* OKVD = nullptr;
    TSaveKvornDataDialog* SKVD = nullptr;
    QSplitter* Splitter = nullptr;

    QAction* AEWord = nullptr;
    QAction* AEExcel = nullptr;
    QAction* ALoad = nullptr;
    QAction* ANew = nullptr;
    QAction* ASave = nullptr;
    QAction* ABMP = nullptr;
    QAction* AWMF = nullptr;
    QAction* AEMF = nullptr;
    QAction* AGSave = nullptr;
    QAction* AGPrint = nullptr;
    QAction* AUndo = nullptr;  // "Отменить" (Ctrl+Z)
    QAction* ARedo = nullptr;  // "Повторить" (Ctrl+Y)

    // The X of the record that was current when an insertion began.
    double FLastX = 0;

  protected:
    // The grid of the settings panel (check boxes in column 0, edits in column 1).
    QGridLayout* SettingsLayout() const { return FSettingsLayout; }
    // Sets the width of the left panel.
    void SetLeftPanelWidth(int width);
    void SetPreferredSize(const QSize& size);
    // The grid's columns (fields of KVD with their titles and colours).
    void SetGridColumns(const std::vector<TGridColumn>& columns);

  private:
    // The steps of the constructor, in their order.
    void BuildPanel();
    QWidget* BuildNavigator();
    QWidget* BuildGrid();
    QWidget* BuildSettings();
    void BuildCharts();
    QWidget* BuildChart();
    void BuildSplitter();
    void BuildDialogs();
    void BuildCommands();
    void Connect();
    void BuildMenus();

    void UpdateUndoActions();
    // What to do with a change typed but not posted before the window lets go of its file:
    // true when the window may go on (the change was written, dropped, or there was none);
    // `before` ends the question ("перед закрытием окна").
    bool SettlePendingEdit(const QString& before);
    // The values of the current row's fields (those of the record being edited).
    std::vector<rp::TVariant> RowValues() const;

    // The values the new record of an empty file started with (empty when there is none).
    std::vector<rp::TVariant> FStartedRecord;

    std::unique_ptr<TDBChartLink> FChartLink;
    QGridLayout* FSettingsLayout = nullptr;
    QSize FPreferredSize{900, 560};
};

}  // namespace rpgui
