#pragma once
// TFImport: the import window. It reads a profile of any format of the format table (the
// program's own, instrument files, column texts) into its array KV_XY, draws it, offers it
// to the processing commands, and saves it again in any supported format. A file of several
// blocks (scans) offers the choice of one; a text of several columns the choice of X, Y and
// a column of standard deviations (kept in KV_Sigma beside the points). The format and the
// wavelength the file gives are shown; the wavelength travels with KV_XY (FWavelength) to the
// windows that choose an anode.
//
//     auto* w = new rpgui::TFImport;
//     rpgui::MainForm()->AddChild(w);   // the main window's AImport does this
//     w->LoadFromFile(name);            // what ALoad does after its dialog
//
// The main window's "save data as" (ASaveMaxData) is connected here as well: it asks for an
// array and saves it through the data module's profile save dialog.
#include <QString>
#include <vector>

#include "core/files/ProfileData.h"
#include "core/model/UKV_GetXY.h"
#include "gui/shell/uKVFormCommon.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace rpgui {

class TKVChart;
struct TChartMouse;

class TFImport : public TKVFormCommon {
    Q_OBJECT
  public:
    explicit TFImport(QWidget* parent = nullptr);
    ~TFImport() override;

    // Loads a file as ALoad does once the file is chosen: window caption and chart title name
    // the file, the array takes the points of its first block (the automatic columns), and
    // its caption becomes the file name cut before its first ".". Reader errors are raised
    // (the caption and the title already name the file then; the points stay as they were).
    void LoadFromFile(const QString& fileName);
    // Reads the loaded file again with another block or other columns (what the choices on
    // the panel do); errors are raised and leave the window as it was.
    void ReadWith(const rp::TLoadOptions& options);
    const rp::TLoadOptions& Options() const { return FOptions; }
    // What the last read gave besides the points: format, blocks, metadata, measurement.
    const rp::TLoadedProfile& Loaded() const { return FLoaded; }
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
    // Standard deviations of the points of KV_XY (in its order), when a column was chosen.
    std::vector<double> KV_Sigma;
    TKVChart* Chart1 = nullptr;
    QCheckBox* cb_plot = nullptr;
    QComboBox* cb_block = nullptr;  // the block (scan) read
    QSpinBox* se_x = nullptr;       // column of X (0: the point's index)
    QSpinBox* se_y = nullptr;       // column of Y
    QSpinBox* se_sigma = nullptr;   // column of the deviations (0: none)
    QLabel* lb_format = nullptr;    // the format read
    QLabel* lb_lambda = nullptr;    // the wavelength and anode the file gives
    QAction* ALoad = nullptr;
    QAction* ASave = nullptr;
    QAction* ABMP = nullptr;
    QAction* AEMF = nullptr;
    QAction* AWMF = nullptr;
    QAction* AGSave = nullptr;
    QAction* AGPrint = nullptr;

  private:
    // The steps of the constructor.
    void BuildCharts();
    QWidget* BuildPanel(QWidget* parent);
    void BuildCommands();
    void Connect();
    void BuildMenus();

    void Read(const QString& fileName, const rp::TLoadOptions& options);
    void ShowChoices();
    void ChoiceChanged();
    QString FFileName;  // the file read last
    rp::TLoadOptions FOptions;
    rp::TLoadedProfile FLoaded;  // without its points
    bool FShowing = false;       // the choices are being set from a read
};

}  // namespace rpgui
