#pragma once
// TChartNavigation: zoom and pan of a plot with the mouse, as users of the field expect it
// from their chart programs:
//   - left drag to the right: zoom into the rubber-band rectangle (the bottom axis only while
//     ZoomXOnly); a left drag ending left of its start: the whole view again;
//   - right or middle drag: pan every axis;
//   - wheel over the plot: zoom both axes about the cursor; with Shift only the bottom axis,
//     with Ctrl only the value axes; over an axis: that axis only;
//   - left double click: the whole view again (unless SetDoubleClickResetsView(false)).
// Each gesture has its switch (SetRubberBandEnabled covers both left drags). It changes only
// the ranges of the plot's axes: the bottom xAxis, the left yAxis and the right yAxis2 (the
// wheel zooms the right one only while SetRightAxisInUse). What "the whole view" is, and the
// redraw after a zoom, the owner gives (TKVChart: its fitted view, its coalesced redraw).
//
//     TChartNavigation nav(plot, [&] { chart.ResetView(); }, [&] { plot->replot(); });
//     nav.Press(pos, Qt::LeftButton, true);      // positions in the plot widget
//     nav.Move(pos2);
//     bool dragged = nav.Release(pos2, Qt::LeftButton);   // the press became a zoom or pan
//
// A press becomes a drag once the mouse moved 4 pixels; a shorter one stays a click and
// changes nothing.
#include <QPoint>
#include <QPointF>
#include <functional>

class QCustomPlot;
class QRubberBand;

namespace rpgui {

class TChartNavigation {
  public:
    TChartNavigation(QCustomPlot* plot, std::function<void()> resetView,
                     std::function<void()> replot);
    TChartNavigation(const TChartNavigation&) = delete;
    TChartNavigation& operator=(const TChartNavigation&) = delete;

    // ---- switches ----
    void SetRubberBandEnabled(bool on) { FRubberBandOn = on; }
    bool RubberBandEnabled() const { return FRubberBandOn; }
    void SetPanEnabled(bool on) { FPanOn = on; }
    bool PanEnabled() const { return FPanOn; }
    void SetWheelZoomEnabled(bool on) { FWheelOn = on; }
    bool WheelZoomEnabled() const { return FWheelOn; }
    void SetDoubleClickResetsView(bool on) { FDoubleClickResets = on; }
    bool DoubleClickResetsView() const { return FDoubleClickResets; }
    // While on, a rubber-band drag zooms the bottom axis only.
    void SetZoomXOnly(bool on) { FZoomXOnly = on; }
    bool ZoomXOnly() const { return FZoomXOnly; }
    void SetRightAxisInUse(bool on) { FRightInUse = on; }

    // ---- the mouse over the plot ----
    // A press inside the plotting rectangle may start a zoom (left) or a pan (right, middle).
    void Press(const QPointF& pos, Qt::MouseButton button, bool inPlot);
    void Move(const QPointF& pos);
    // Ends the gesture of `button`: true when the press had become a zoom or pan drag.
    bool Release(const QPointF& pos, Qt::MouseButton button);
    void DoubleClick(Qt::MouseButton button, bool inPlot);
    // True when the wheel zoomed an axis (the event is then taken).
    bool Wheel(const QPointF& pos, const QPoint& angleDelta, Qt::KeyboardModifiers modifiers);

  private:
    enum class Gesture { None, PendingZoom, Zooming, PendingPan, Panning };

    void ZoomInto(const QPointF& from, const QPointF& to);
    void PanBy(const QPointF& to);

    QCustomPlot* FPlot;
    std::function<void()> FResetView;
    std::function<void()> FReplot;
    QRubberBand* FRubberBand = nullptr;  // a child of the plot, made on the first zoom
    Gesture FGesture = Gesture::None;
    Qt::MouseButton FGestureButton = Qt::NoButton;
    QPointF FGestureStart, FGestureLast;
    bool FRubberBandOn = true;
    bool FPanOn = true;
    bool FWheelOn = true;
    bool FDoubleClickResets = true;
    bool FZoomXOnly = false;
    bool FRightInUse = false;
};

}  // namespace rpgui
