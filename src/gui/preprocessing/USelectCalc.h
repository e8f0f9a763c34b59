#pragma once
// TFSelectCalc: the base of the step dialogs. A step dialog holds a copy of the input
// profile (R_Data), the result of its last recalculation (R_Calc), two marks that the user
// places on the profile by double-clicking the chart (the yellow left mark R_Left and the
// red right mark R_Right), and for the background steps the background line (R_Fon). A
// descendant decides what recalculation means (Recalculate), how the step is named in the
// protocol (GetTitle, GetParams) and which controls it shows.
//
//     rpgui::TFSelectSmooth dlg(parentWindow);     // one fresh dialog per run
//     QString header;
//     if (dlg.RunDialog(KV_Calc, KV_Work, pendingLines, header) == rpgui::mrOk) ...
//     // the background steps: dlg.RunDialogFon(KV_Calc, KV_Work, pendingLines, header, KV_FON)
//
// RunDialog loads the input (marks on the first and the last point), recalculates, shows the
// dialog modally, and on OK appends the header line (GetTitle + " " + GetParams; two blanks
// for RunDialogFon) and the description lines the step wrote while the dialog was open to
// the protocol list, and replaces the output (and the background) by the dialog's result.
// The description lines of the recalculation at loading are dropped when the dialog is
// shown: only recalculations the user causes (a changed setting, a moved mark, "Пересчитать")
// reach the protocol. On Cancel nothing outside the dialog changes and the header is empty.
//
// Mouse read-out: the chart hint is "|  N=<index>  X=<x>  Данные=<y of R_Data>  Результат=<y
// of R_Calc>" (the curves' names in the legend) for the data point nearest to the cursor by
// abscissa (closer than 100 units), and the status panel shows "(X=<cursor x>,  Y=<cursor
// y>)" before the same text. The main window's status bar shows it while the dialog is open.
#include <QString>

#include "core/model/UKV_GetXY.h"
#include "core/preprocessing/UKVCalcExp.h"
#include "gui/shell/uKVFormCommon.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QVBoxLayout;

namespace rpgui {

class TKVChart;
class TKVRadioGroup;
struct TChartMouse;

class TFSelectCalc : public TKVFormCommon {
    Q_OBJECT
  public:
    explicit TFSelectCalc(QWidget* parent = nullptr);
    ~TFSelectCalc() override;

    // ---- the step (descendants) ---------------------------------------------------------
    // Title line of the step in the protocol; base: empty.
    virtual QString GetTitle();
    // Parameter text appended to the title; base: empty.
    virtual QString GetParams();
    // Recomputes R_Calc (and R_Fon) from R_Data and the current settings; base: nothing.
    virtual void Recalculate();
    // Called by SetSource once R_Data holds the new input, before its recalculation: the
    // place to take settings from the input (the anode of its wavelength); base: nothing.
    virtual void SourceSet() {}

    // ---- input and marks ------------------------------------------------------------------
    // R_Data := a copy of `array`; R_Calc and the marks are cleared; the yellow mark goes on
    // the first point and the red mark on the last; then one recalculation.
    void SetSource(rp::TKV_GetXY& array);
    // Stores the index of a mark when it lies inside the profile (otherwise the stored index
    // stays); in any case the step lines are cleared and the step recalculated.
    void SetLeftIndex(int i);
    void SetRightIndex(int i);

    // ---- runs -----------------------------------------------------------------------------
    int RunDialog(rp::TKV_GetXY& input, rp::TKV_GetXY& output, rp::TKV_TextList& protocol,
                  QString& header);
    int RunDialogFon(rp::TKV_GetXY& input, rp::TKV_GetXY& output, rp::TKV_TextList& protocol,
                     QString& header, rp::TKV_GetXY& background);

    // ---- event handlers -------------------------------------------------------------------
    // A setting changed (a radio group, a spin edit, "Пересчитать"): the step lines are
    // cleared and the step recalculated.
    void ParamsChanged();
    void Chart1MouseMove(const TChartMouse& m);
    // Takes the read-out of the double-click position, then places the selected mark
    // (PlaceMark). A double-click outside the plotting rectangle does nothing.
    void Chart1DblClick(const TChartMouse& m);
    void AGSaveExecute();

    // ---- state ----------------------------------------------------------------------------
    int LeftIndex() const { return FLeftIndex; }
    int RightIndex() const { return FRightIndex; }
    int CurIndex() const { return FCurIndex; }
    double CursorX() const { return FCursorX; }
    double CursorY() const { return FCursorY; }
    const rp::TKV_TextList& StepLines() const { return FStepLines; }
    // The read-out for the current index and the status panel text.
    QString ReadOutHint() const;
    QString StatusPanelText() const;

    // ---- arrays and their series --------------------------------------------------------
    rp::TKV_Series SData, SCalc, SLeft, SRight, SFon;
    rp::TKV_GetXYforSeries R_Data, R_Calc, R_Left, R_Right, R_Fon;

    // ---- controls -------------------------------------------------------------------------
    TKVChart* Chart1 = nullptr;
    TKVRadioGroup* RGType = nullptr;
    QFrame* Panel2 = nullptr;
    TKVRadioGroup* RGPlot = nullptr;
    QFrame* Panel3 = nullptr;
    TKVRadioGroup* RGSelelect = nullptr;
    QPushButton* BBCalc = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* MGraph = nullptr;
    QAction* ABMP = nullptr;
    QAction* AEMF = nullptr;
    QAction* AWMF = nullptr;
    QAction* AGSave = nullptr;
    QAction* AGPrint = nullptr;

  protected:
    // The double-click rule: the selected mark moves to the data point under the cursor and
    // its index is set. Without a point under the cursor the mark stays where it is.
    virtual void PlaceMark();
    // Handlers of the radio groups; base: ParamsChanged.
    virtual void RGTypeClick();
    virtual void RGPlotClick();
    // The panels' layouts, for the controls of descendants.
    QVBoxLayout* Panel2Layout() const { return FPanel2Layout; }
    QVBoxLayout* Panel3Layout() const { return FPanel3Layout; }
    // Cursor position and nearest point from a mouse event.
    void TakeReadOut(const TChartMouse& m);

    int FLeftIndex = 0;
    int FRightIndex = 0;
    int FCurIndex = -1;
    double FCursorX = 0;
    double FCursorY = 0;
    rp::TKV_TextList FStepLines;

  private:
    // The steps of the constructor, in their order.
    void BuildCharts();
    void BuildCommands();
    void BuildMenus();
    QWidget* BuildPanel(QWidget* parent);
    QWidget* BuildChartPanel(QWidget* parent);
    void Connect();

    int Run(rp::TKV_GetXY& input, rp::TKV_GetXY& output, rp::TKV_TextList& protocol,
            QString& header, const char* separator, rp::TKV_GetXY* background);

    QVBoxLayout* FPanel2Layout = nullptr;
    QVBoxLayout* FPanel3Layout = nullptr;
    bool FLoading = false;  // inside SetSource: one recalculation at its end
};

}  // namespace rpgui
