#pragma once
// Tform_calc: the generic processing window. It keeps three copies of one profile — the
// source as opened (KV_Source), the accepted state (KV_Calc, "Обработанный массив") and a
// working state (KV_Work) that holds the result of the last step until the user accepts it
// ("Принять изменения") or rejects it ("Отменить  изменения") — plus the background line of
// the last background step (KV_FON), a chart of all of them and a text protocol (MPRT).
// Descendants add the controls that run steps (Tf_Standart_calc) into LeftPanelLayout().
//
//     auto* w = rpgui::CreateCommon<rpgui::Tf_Standart_calc>();
//     rpgui::MainForm()->AddChild(w);
//     w->SetData(array, caption, copyMode);    // source, working and accepted copies
//
// A step appends its protocol lines to PendingLines() and writes KV_Work, then calls
// EnableAccept(true); acceptance writes the pending lines to the protocol and copies KV_Work
// into KV_Calc. The selection dialog offers KV_Source, KV_Calc and KV_FON.
#include <QString>

#include "core/model/UKV_GetXY.h"
#include "core/preprocessing/ProcessingCycle.h"
#include "gui/shell/uKVFormCommon.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace rpgui {

class TKVChart;
struct TChartMouse;

class Tform_calc : public TKVFormCommon {
    Q_OBJECT
  public:
    explicit Tform_calc(QWidget* parent = nullptr);
    ~Tform_calc() override;

    // The set-up operation of the main window: KV_Source := the array by the copy mode
    // (cmFragment its fragment, cmChart the range its chart shows, otherwise all of it);
    // KV_Work and KV_Calc := copies of it; the protocol starts with "Открыт " + caption and
    // the chart title becomes the caption.
    virtual void SetData(rp::TKV_GetXY& array, const QString& caption, int copyMode);

    // ---- accept / undo -----------------------------------------------------------------
    rp::TKV_TextList& PendingLines() { return FCycle.Pending(); }
    // Enables "Принять изменения" (a step was accepted in its dialog) or disables it (and
    // the menu item "Изменения" → "Принять").
    void EnableAccept(bool on);
    void BBAcceptClick();
    void BBUndoClick();

    // ---- protocol ----------------------------------------------------------------------
    void SBSavePrtClick();   // save dialog, then the memo's lines as a text file
    void SBPrintPrtClick();  // "Опция отключена !"
    void SBErasePrtClick();
    void SBMWordClick();  // the memo's text to the word processor
    // Writes the protocol lines to a file (UTF-8, CR LF); a failed write keeps an old file.
    void SaveProtocol(const QString& fileName) const;
    QStringList ProtocolLines() const;

    // ---- chart -------------------------------------------------------------------------
    void AGSaveExecute();  // "Опция отключена"
    void Chart1MouseMove(const TChartMouse& m);
    void Chart1DblClick(const TChartMouse& m);
    // The read-out of the point nearest to abscissa x of the source series (inPlot false:
    // none); remembers its index.
    QString ReadOut(double x, bool inPlot);
    int CurIndex() const { return FCurIndex; }
    int SelectedIndex() const { return FSelectedIndex; }

    // ---- arrays and series ---------------------------------------------------------------
    rp::TKV_Series SSource, SCalculation, SDelta, SFon, SWork;
    rp::TKV_GetXYforSeries KV_Source, KV_Work, KV_Calc, KV_FON, KV_delta;

    // ---- controls ------------------------------------------------------------------------
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QGroupBox* GBTransfer = nullptr;
    QPushButton* BBAccept = nullptr;
    QPushButton* BBUndo = nullptr;
    QLabel* LabelPrt = nullptr;
    QToolButton* SBSavePrt = nullptr;
    QToolButton* SBPrintPrt = nullptr;
    QToolButton* SBErasePrt = nullptr;
    QToolButton* SBMWord = nullptr;
    QPlainTextEdit* MPRT = nullptr;
    QGroupBox* GBVisual = nullptr;
    QCheckBox* CBDelta = nullptr;
    QCheckBox* CBFon = nullptr;
    TKVChart* Chart1 = nullptr;
    QToolBar* ChartBar = nullptr;

    QAction* AAccept = nullptr;    // "Изменения" → "Принять"
    QAction* AUndoMenu = nullptr;  // "Изменения" → "Отменить" (no action)
    QAction* ASavePrt = nullptr;
    QAction* APrintPrt = nullptr;
    QAction* AErasePrt = nullptr;
    QAction* AMWord = nullptr;
    QAction* ABMP = nullptr;
    QAction* AEMF = nullptr;
    QAction* AWMF = nullptr;
    QAction* AGSave = nullptr;
    QAction* AGPrint = nullptr;
    QMenu* MChanges = nullptr;
    QMenu* MProtocol = nullptr;
    QMenu* MGraph = nullptr;

  protected:
    // The left column of the page: descendants insert their groups at the top.
    QVBoxLayout* LeftPanelLayout() const { return FLeftLayout; }
    void AppendProtocol(const rp::TKV_TextList& lines);

    rp::TProcessingCycle FCycle;

  private:
    // The steps of the constructor, in their order.
    void BuildCharts();
    void BuildCommands();
    void BuildPage();
    QWidget* BuildPanel(QWidget* parent);
    void BuildProtocol(QWidget* left);
    void BuildVisual(QWidget* parent);
    void BuildMenus();
    void Connect();

    QVBoxLayout* FLeftLayout = nullptr;
    int FCurIndex = -1;
    int FSelectedIndex = -1;
};

}  // namespace rpgui
