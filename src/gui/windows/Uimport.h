#pragma once
// TFImport: the import window. It reads a profile from an older or foreign file format
// (.tx5, .txt, .frm, .da3, .drn, .s2d, ...) into its array KV_XY, draws it, offers it to the
// processing commands, and saves it again in any supported format.
//
//     auto* w = new rpgui::TFImport;
//     rpgui::MainForm()->AddChild(w);   // the main window's AImport does this
//     w->LoadFromFile(name);            // what ALoad does after its dialog
//
// The main window's "save data as" (ASaveMaxData) is connected here as well: it asks for an
// array and saves it through the data module's profile save dialog.
#include <QString>

#include "core/model/UKV_GetXY.h"
#include "gui/shell/uKVFormCommon.h"

class QAction;
class QCheckBox;

namespace rpgui {

class TKVChart;
struct TChartMouse;

class TFImport : public TKVFormCommon {
    Q_OBJECT
  public:
    explicit TFImport(QWidget* parent = nullptr);
    ~TFImport() override;

    // Loads a file as ALoad does once the file is chosen: window caption and chart title name
    // the file, the array is cleared and read by the reader of the extension, and its caption
    // becomes the file name cut before its first ".". Reader errors are raised (the caption
    // and the title already name the file then).
    void LoadFromFile(const QString& fileName);
    // What the main window's Open does with an instrument file or a column text.
    void LoadDocument(const QString& fileName) override { LoadFromFile(fileName); }

    // Handlers.
    void ALoadExecute();
    void ASaveExecute();
    void AGSaveExecute();
    void cb_plotClick();
    void Chart1MouseMove(const TChartMouse& m);

    // The read-out text for the point nearest to abscissa x (inPlot false: no point).
    QString ReadOut(double x, bool inPlot) const;

    rp::TKV_Series Series1;
    rp::TKV_GetXYforSeries KV_XY;
    TKVChart* Chart1 = nullptr;
    QCheckBox* cb_plot = nullptr;
    QAction* ALoad = nullptr;
    QAction* ASave = nullptr;
    QAction* ABMP = nullptr;
    QAction* AEMF = nullptr;
    QAction* AWMF = nullptr;
    QAction* AGSave = nullptr;
    QAction* AGPrint = nullptr;
};

}  // namespace rpgui
