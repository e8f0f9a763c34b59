#pragma once
// TKVChart: the chart widget of every window. It binds rp::TKV_Series objects (the stores of
// the windows' XY arrays) to the graphs of a QCustomPlot and implements rp::IChart, so that
// the arrays bound to its series read and set its axis limits and repaint it. Zoom and pan
// with the mouse (Navigation(), ChartNavigation.h) and the chart as a picture (Export(),
// ChartExport.h) are classes of their own beside this binding.
//
// ---- Creating a chart and binding series -----------------------------------------------
//
//   auto* chart = new rpgui::TKVChart(parent);       // a QWidget; put it in a layout
//   chart->SetTitle("Массив данных");
//   chart->SetBottomTitle("2θ, град");  chart->SetLeftTitle("I, имп.");
//   chart->SetLegendVisible(false);
//
//   // A series owned by the chart (freed with it; arrays bound to it are told and forget it):
//   rp::TKV_Series* data = chart->CreateSeries("Data", 0xFF0000);   // red line
//   // ...or a series the window owns (the chart never deletes it and drops it when the
//   // series is destroyed first):
//   chart->AddSeries(&FSeriesWork);                  // set Title/Color/Style/... before
//   chart->AddSeries(&FSeriesResidual, rpgui::TChartValueAxis::Right);  // own scale
//
//   FArray.SetSeries(data);                          // rp::TKV_GetXYforSeries
//   FArray.SetLink_Chart(chart);                     // the chart is an rp::IChart
//
// Every change of a bound series (AddXY, SetX, SetY, Clear, Assign, NotifyChanged) marks it
// changed; the chart copies the changed series into its graphs and redraws once, when control
// returns to the event loop. Repaint() (the array's Refresh) does the same at once. After
// changing the look of a bound series (Color, Style, Visible, ...) call
// series->NotifyChanged() or chart->Repaint().
//
// Series look: Style Line / Points / LinePoints, Color 0xRRGGBB, LineWidth (pixels),
// PointSize (radius of a point mark in pixels: a mark is 2*PointSize+1 wide), Visible, and
// Title shown in the legend when ShowInLegend is set (series without a title stay out of it).
// A graph always draws its points in ascending X (a series whose order a SetX broke is drawn
// from a sorted copy). A large series is drawn through its envelope at the current view (per
// pixel column the ends and the extremes, for marks one point per pixel; EnvelopeGraph.h),
// so its graph holds those points, not all of the series'.
//
// ---- Axes and the view ----------------------------------------------------------------
//
// The IChart operations get and set the limits of the bottom and left axes. Each end of an
// axis is automatic (it follows the data of the visible series, with a small margin) until a
// window sets it, or the user zooms or pans; ResetView() ("reset view") makes every end
// automatic again and fits the data. A limit that would leave min >= max is kept and read
// back, and the view shows it as soon as the other end makes the range valid.
//
// The right axis (TChartValueAxis::Right) is a second value axis for series that need a
// scale of their own, e.g. a residual: its ticks and labels are shown while a visible series
// uses it (RightAxisInUse; otherwise it only closes the frame), it shares the bottom axis,
// and it is fitted and zoomed with the others. RightMin/RightMax/SetRightMin/... get and set
// it. ViewChanged() is emitted whenever the limits of an axis change.
//
// Numbers on the axes use the user's locale (decimal comma in a Russian locale), with as many
// significant digits as the axis range needs for ticks that differ (TickPrecision: 40,00002
// and 40,00004 on a range of 10^-4, not "40" twice); FormatAxisValue writes a value the same
// way, for read-outs that show the cursor position "the way the axes label it".
//
// ---- Mouse --------------------------------------------------------------------------------
//
// Navigation() zooms and pans with the mouse (left drag: zoom into the rubber band, or the
// whole view again when the drag ends left of its start; right or middle drag: pan; wheel:
// zoom about the cursor; double click: the whole view); its switches turn each gesture off,
// e.g. for a window that uses left drags itself (ChartNavigation.h):
//
//   chart->Navigation().SetRubberBandEnabled(false);
//
// Windows see every mouse event through the signals ChartMouseMove / ChartMousePress /
// ChartMouseRelease / ChartMouseDoubleClick (a TChartMouse: widget position, axis values of
// the bottom/left and the right axis, whether the position is inside the plotting rectangle,
// button, buttons, modifiers, and on release whether the press became a zoom or pan drag, so
// that a right click can be told from a right-drag pan) and ChartMouseLeave.
//
//   connect(chart, &rpgui::TKVChart::ChartMouseMove, this, [=](const rpgui::TChartMouse& m) {
//       rp::TKV_Series* s = chart->Series(0);                    // the data series
//       int n = m.inPlot && s ? rp::NearestPointIndex(*s, m.x) : -1;  // model/NearestPoint.h
//       double x = n >= 0 ? s->X(n) : 0, y = n >= 0 ? s->Y(n) : 0;
//       const char sep = rpgui::DecimalSeparator();              // shell/NumberFormat.h
//       chart->SetHint(QString("|  N=%1  X=%2     Y=%3").arg(n)
//                          .arg(QString::fromStdString(rp::FormatFixed(x, 4, 6, sep)))
//                          .arg(QString::fromStdString(rp::FormatFixed(y, 4, 10, sep))));
//   });
//
// PixelToAxes / AxesToPixel convert between widget positions and axis values; PlotRect() is
// the plotting rectangle in widget coordinates. They are valid once the chart is laid out
// (shown or resized, and after the first redraw).
//
// ---- Hint ---------------------------------------------------------------------------------
//
// SetHint(text) publishes the read-out (cleared when the pointer leaves the chart):
// HintChanged(text) is emitted when the text changes,
// and on every call a QStatusTipEvent with LongHint(text) (the part after the first "|", or
// the whole text when there is none) is sent to the chart; the main window takes it as the
// application hint (shell/AppHint.h) and shows it in its status bar. A chart outside the main
// window sends it to its parents like any status tip.
//
// ---- Commands and the context menu ---------------------------------------------------------
//
// chart->Commands() holds ready QActions (TChartCommands, owned by the chart): copy as
// bitmap, copy as Windows metafile and as enhanced metafile (both copy SVG), print preview,
// print, reset view. Windows add them to their menus and tool bars and may change their texts:
//
//   QMenu* m = menuBar->addMenu("График");
//   chart->Commands()->AddClipboardCommands(m);       // BMP, WMF, EMF
//   m->addAction(chart->Commands()->PrintPreview);
//   chart->Commands()->AddTo(toolBar);                // all of them, with icons
//
// Every chart also has a context menu of its own (a right click that is no pan drag, or the
// menu key): reset zoom, zoom X only, fit Y to the shown range, copy as bitmap or SVG, save as
// PNG, SVG or PDF. A window that uses plain right clicks itself calls
// SetRightClickTaken(true); the menu then opens with Shift+right click. A double click resets
// the zoom unless the window uses double clicks (SetDoubleClickResetsView(false)).
//
// The same operations are those of Export() (ChartExport.h): CopyBitmapToClipboard (an image
// of the chart as shown), CopyVectorToClipboard (SVG under the mime type "image/svg+xml"),
// ToImage, ToSvg, SaveImage (PNG, SVG or PDF by the file's extension, written so that a
// failure keeps the old file), SavePicture (asks for the file first), Print(QPrinter*) (the
// chart fills the printable area), PrintPreview and PrintWithDialog (landscape page):
//
//   chart->Export().SavePicture();
//
// ---- Extras over the data -------------------------------------------------------------------
//
// SetShadedRange(x1, x2) shades the band x1..x2 over the full height (a fragment being
// chosen); AddTextLabel puts a text at a point of the plot. QCustomPlot stays inside this
// widget: windows use these operations, never the plot underneath.
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/model/Series.h"
#include "gui/shell/FragmentShade.h"

class QCustomPlot;
class QCPGraph;
class QCPErrorBars;
class QCPAxis;
class QCPTextElement;
class QCPLayoutGrid;
class QCPItemRect;
class QCPItemText;
class QContextMenuEvent;
class QMenu;
class QMouseEvent;
class QWheelEvent;

namespace rpgui {

class TChartCommands;
class TChartExport;
class TChartNavigation;

// The significant digits of the tick labels of an axis from `lower` to `upper` with about
// `tickCount` ticks: enough to tell neighbouring ticks apart, at least 6, at most 15.
int TickPrecision(double lower, double upper, int tickCount);

// The value axis a series is drawn against.
enum class TChartValueAxis { Left, Right };

// A mouse event over the chart, in widget coordinates and in axis values.
struct TChartMouse {
    QPointF pos;                            // position in the chart widget
    double x = 0;                           // bottom axis value
    double y = 0;                           // left axis value
    double yRight = 0;                      // right axis value
    bool inPlot = false;                    // inside the plotting rectangle
    Qt::MouseButton button = Qt::NoButton;  // the button that caused a press/release/double-click
    Qt::MouseButtons buttons;               // buttons held
    Qt::KeyboardModifiers modifiers;
    bool dragged = false;  // on release: the press became a rubber-band zoom or a pan
};

class TKVChart : public QWidget,
                 public rp::IChart,
                 public IFragmentShade,
                 private rp::ISeriesListener {
    Q_OBJECT
  public:
    explicit TKVChart(QWidget* parent = nullptr);
    ~TKVChart() override;

    // ---- series ----
    // Binds a series (not owned); the series' ParentChart becomes this chart (a series shown by
    // another chart is taken from it). Binding a bound series again only moves it to `axis`.
    void AddSeries(rp::TKV_Series* series, TChartValueAxis axis = TChartValueAxis::Left);
    // Creates a series owned by the chart, binds it and returns it.
    rp::TKV_Series* CreateSeries(const QString& title, uint32_t color,
                                 rp::SeriesStyle style = rp::SeriesStyle::Line,
                                 TChartValueAxis axis = TChartValueAxis::Left);
    // Unbinds a series (an owned one is deleted). Nothing for a series not bound here.
    void RemoveSeries(rp::TKV_Series* series);
    int SeriesCount() const { return static_cast<int>(FBound.size()); }
    rp::TKV_Series* Series(int index) const;  // in binding order; nullptr when out of range
    bool HasSeries(const rp::TKV_Series* series) const { return Find(series) >= 0; }
    // The value axis a bound series is drawn against (Left for a series not bound here).
    TChartValueAxis SeriesAxis(const rp::TKV_Series* series) const;

    // ---- rp::IChart: bottom and left axis limits, repaint ----
    double BottomMin() const override;
    double BottomMax() const override;
    double LeftMin() const override;
    double LeftMax() const override;
    void SetBottomMin(double v) override;
    void SetBottomMax(double v) override;
    void SetLeftMin(double v) override;
    void SetLeftMax(double v) override;
    // Copies changed series, applies the look of every series and redraws at once.
    void Repaint() override;

    double RightMin() const;
    double RightMax() const;
    void SetRightMin(double v);
    void SetRightMax(double v);
    void SetBottomRange(double min, double max);
    void SetLeftRange(double min, double max);

    // ---- look ----
    void SetTitle(const QString& title);  // empty: no title line
    QString Title() const { return FTitleText; }
    void SetBottomTitle(const QString& title);
    void SetLeftTitle(const QString& title);
    void SetRightTitle(const QString& title);
    bool RightAxisInUse() const { return FRightInUse; }
    void SetLegendVisible(bool on);
    bool LegendVisible() const { return FLegendOn; }
    void SetGridVisible(bool on);
    bool GridVisible() const { return FGridOn; }
    // The curve names the legend shows now, top to bottom (empty while it is hidden). The
    // legend stands beside the plotting rectangle, never over the data.
    QStringList LegendTexts() const;
    QString BottomTitle() const;
    QString LeftTitle() const;

    // ---- extras over the data ----
    // Shades the band between two abscissas (in either order) over the full plot height.
    void SetShadedRange(double x1, double x2) override;
    void ClearShadedRange() override;
    bool HasShadedRange() const { return FShade != nullptr; }
    // A text at (x, y) in axis values; `align` says which side of the text touches the point.
    void AddTextLabel(double x, double y, const QString& text, Qt::Alignment align,
                      const QColor& color);
    void ClearTextLabels();
    QStringList TextLabels() const;
    // Vertical error bars on the points of a bound series whose abscissas ascend: errors[i]
    // is the half-length at point i (one that is not finite or not above zero draws none).
    // Call it again after the points change; an empty vector removes the bars, and so does
    // unbinding the series or moving it to the other value axis.
    void SetErrorBars(rp::TKV_Series* series, const std::vector<double>& errors);
    // The number of points of the series with a bar (0 for a series without bars).
    int ErrorBarCount(const rp::TKV_Series* series) const;

    // ---- view ----
    // Every axis end automatic again, then fit the visible series.
    void ResetView();
    // True while every end of the bottom and left axes follows the data.
    bool IsAutoScaled() const;
    // Fits the value axes to the visible points inside the bottom axis range now shown.
    void AutoscaleY();
    // Zoom and pan with the mouse, and their switches.
    TChartNavigation& Navigation() { return *FNavigation; }

    // ---- mouse and geometry ----
    QPointF PixelToAxes(const QPointF& pos, TChartValueAxis axis = TChartValueAxis::Left) const;
    QPointF AxesToPixel(const QPointF& value, TChartValueAxis axis = TChartValueAxis::Left) const;
    QRect PlotRect() const;  // plotting rectangle in widget coordinates
    bool InPlotRect(const QPointF& pos) const;
    void SetRightClickTaken(bool taken) { FRightClickTaken = taken; }
    bool RightClickTaken() const { return FRightClickTaken; }
    // The context menu (built on first use; shown with popup, so it never blocks).
    QMenu* ContextMenu();
    // The widget that draws the chart and receives the mouse; positions in it are the
    // chart's own (it fills the chart).
    QWidget* Canvas() const;
    // A value written the way the axis writes its tick labels (user's decimal separator).
    QString FormatAxisValue(double v, bool bottomAxis) const;
    // The tick labels of the bottom or left axis at the last redraw, left to right or bottom up.
    QStringList TickLabels(bool bottomAxis) const;

    // ---- hint ----
    void SetHint(const QString& hint);
    QString Hint() const { return FHint; }
    static QString ShortHint(const QString& hint);  // before the first "|" (whole text if none)
    static QString LongHint(const QString& hint);   // after the first "|" (whole text if none)

    // ---- export ----
    // The chart as a picture: clipboard, files, printer.
    TChartExport& Export() const { return *FExport; }

    TChartCommands* Commands();

    // Diagnostics for tests and tuning: how often the extents were taken from changed series,
    // and how often the plot was redrawn.
    int DataRefreshCount() const { return FDataRefreshes; }
    int ReplotCount() const { return FReplots; }

  signals:
    void ChartMouseMove(const rpgui::TChartMouse& m);
    void ChartMousePress(const rpgui::TChartMouse& m);
    void ChartMouseRelease(const rpgui::TChartMouse& m);
    void ChartMouseDoubleClick(const rpgui::TChartMouse& m);
    void ChartMouseLeave();
    void HintChanged(const QString& hint);
    // The limits of an axis changed (data fit, a window's setting, zoom, pan, reset).
    void ViewChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    struct Bound {
        rp::TKV_Series* series = nullptr;
        QCPGraph* graph = nullptr;
        TChartValueAxis axis = TChartValueAxis::Left;
        bool owned = false;
        bool dirty = true;
        QCPErrorBars* errorBars = nullptr;
        int errorBarCount = 0;
        // Extent of the finite points, found while copying them.
        bool hasExtent = false;
        double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    };
    // The limits of one axis: what was asked for (or found), and which ends follow the data.
    struct AxisView {
        double min = 0, max = 1;
        bool autoMin = true, autoMax = true;
    };

    // The steps of the constructor, in their order.
    void BuildPlot();
    void StyleAxes();
    void BuildLegend();
    void Connect();

    // rp::ISeriesListener
    void SeriesChanged(rp::TKV_Series* s) override;
    void SeriesDestroyed(rp::TKV_Series* s) override;

    int Find(const rp::TKV_Series* s) const;
    void Unbind(int index, bool deleteOwned);
    void ScheduleReplot();
    // Brings graphs and automatic ranges up to date without drawing (also before the limits
    // are read, so they reflect points added a moment ago).
    void Flush() const;
    void FlushNow();
    void RefreshData(Bound& b);
    void ApplyLook(Bound& b);
    void UpdateLegendAndAxes();
    void PlaceLegend(bool shown);
    void FitAutomaticEnds();
    void ApplyView(int axisIndex);
    void TakeViewFromPlot();
    void SetLimit(int axisIndex, bool isMax, double v);
    double Limit(int axisIndex, bool isMax) const;
    QCPAxis* AxisOf(int axisIndex) const;
    void Replot();

    TChartMouse MakeMouse(const QMouseEvent* e) const;
    void PlotMousePress(QMouseEvent* e);
    void PlotMouseMove(QMouseEvent* e);
    void PlotMouseRelease(QMouseEvent* e);
    void PlotMouseDoubleClick(QMouseEvent* e);
    void PlotWheel(QWheelEvent* e);
    void ShowContextMenu(const QPoint& globalPos);
    // Sends the read-out of the last cursor position again after the view changed.
    void RepeatMouseMove();

    QCustomPlot* FPlot = nullptr;
    QCPTextElement* FTitle = nullptr;
    QString FTitleText;
    std::vector<Bound> FBound;
    AxisView FView[3];  // bottom, left, right
    QTimer FReplotTimer;
    bool FLegendOn = true;
    bool FGridOn = true;
    bool FApplyingView = false;
    bool FLayoutDirty = true;
    bool FRightInUse = false;
    QString FHint;
    TChartCommands* FCommands = nullptr;
    std::unique_ptr<TChartNavigation> FNavigation;
    std::unique_ptr<TChartExport> FExport;
    int FDataRefreshes = 0;
    int FReplots = 0;
    bool FRightClickTaken = false;
    QMenu* FContextMenu = nullptr;
    QCPLayoutGrid* FLegendBox = nullptr;  // beside the axis rectangle: legend over a spacer
    QCPItemRect* FShade = nullptr;
    std::vector<QCPItemText*> FLabels;
    // The cursor over the plot, for a read-out that follows a zoom at once.
    bool FMouseOver = false;
    QPointF FLastMouse;
    Qt::KeyboardModifiers FLastModifiers;
    QTimer FReadoutTimer;

    friend struct TKVChartProbe;  // tests/gui/support/ChartProbe.h: the plot for the chart's own
                                  // tests
};

}  // namespace rpgui

Q_DECLARE_METATYPE(rpgui::TChartMouse)
