#pragma once
// TFCalcData: the plain chart window. A left panel (PanelLeft) for a descendant's controls,
// the chart Chart1 with its tool bar and the menu "График" (the chart to the clipboard as a
// bitmap or as vector pictures, AGSave to a PNG, SVG or PDF file), and the array XY ("Массив
// данных", a green line, offered to the array selection). The window frees itself when closed.
//
//     class TFMyCalc : public rpgui::TFCalcData {
//         ...  PanelLeftLayout()->addWidget(group);   // controls, top to bottom
//         ...  Chart1->AddSeries(&FSeriesMore);       // more curves
//     };
//
// Moving the mouse over the chart shows the point of ReadOutArray() (XY unless a descendant
// says otherwise) nearest to the cursor by abscissa in the chart hint.
#include <QString>

#include "core/model/UKV_GetXY.h"
#include "gui/shell/uKVFormCommon.h"

class QAction;
class QMenu;
class QToolBar;
class QVBoxLayout;

namespace rpgui {

class TKVChart;
struct TChartMouse;

class TFCalcData : public TKVFormCommon {
    Q_OBJECT
  public:
    explicit TFCalcData(QWidget* parent = nullptr);
    ~TFCalcData() override;

    QWidget* PanelLeft = nullptr;
    TKVChart* Chart1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QMenu* MenuGraph = nullptr;  // "График"
    QAction* ABMP = nullptr;     // "В карман в формате BMP"
    QAction* AWMF = nullptr;     // "В карман в формате  WMF"
    QAction* AEMF = nullptr;     // "В карман в формате EMF"
    QAction* AGSave = nullptr;   // the chart to a picture file
    rp::TKV_Series SeriesXY;
    rp::TKV_GetXYforSeries XY;

    QVBoxLayout* PanelLeftLayout() const { return FLeftLayout; }
    void AGSaveExecute();

  protected:
    virtual rp::TKV_GetXY& ReadOutArray() { return XY; }
    void Chart1MouseMove(const TChartMouse& m);

  private:
    // The steps of the constructor, in their order.
    void BuildCharts();
    void BuildCommands();
    QWidget* BuildPanel(QWidget* parent);
    QWidget* BuildChartPanel(QWidget* parent);
    void BuildMenus();
    void Connect();

    QVBoxLayout* FLeftLayout = nullptr;
};

}  // namespace rpgui
