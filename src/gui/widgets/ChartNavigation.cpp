/*
 * Turns mouse events in plot-widget coordinates into new ranges for the plot's axes. A press only
 * records a pending gesture; moving past the threshold makes it a zoom or a pan, and releasing the
 * same button finishes it, so the owner must pass on press, move and release in order. One gesture
 * runs at a time. The wheel works without this state, while a double click clears it.
 */
#include "gui/widgets/ChartNavigation.h"

#include <qcustomplot.h>
#include <QRubberBand>
#include <cmath>
#include <utility>

namespace rpgui {

namespace {

// Movement (in pixels) after which a press becomes a zoom or pan drag.
constexpr double kDragThreshold = 4;
// Zoom factor of one wheel notch.
constexpr double kWheelZoom = 0.85;

}  // namespace

TChartNavigation::TChartNavigation(QCustomPlot* plot, std::function<void()> resetView,
                                   std::function<void()> replot)
    : FPlot(plot), FResetView(std::move(resetView)), FReplot(std::move(replot)) {}

void TChartNavigation::Press(const QPointF& pos, Qt::MouseButton button, bool inPlot) {
    // A second button pressed during a gesture is ignored, so it can neither restart the one under
    // way nor, in Release, end it.
    if (FGesture != Gesture::None || !inPlot) return;
    if (button == Qt::LeftButton && FRubberBandOn)
        FGesture = Gesture::PendingZoom;
    else if ((button == Qt::RightButton || button == Qt::MiddleButton) && FPanOn)
        FGesture = Gesture::PendingPan;
    if (FGesture == Gesture::None) return;
    FGestureButton = button;
    FGestureStart = FGestureLast = pos;
}

void TChartNavigation::Move(const QPointF& pos) {
    // The distance is |dx| + |dy| from the press point, so 2 right and 2 down is enough. Once a
    // drag has begun, moving back to the start does not turn it into a click again.
    const bool moved = (pos - FGestureStart).manhattanLength() >= kDragThreshold;
    if (FGesture == Gesture::PendingZoom && moved) FGesture = Gesture::Zooming;
    if (FGesture == Gesture::PendingPan && moved) {
        FGesture = Gesture::Panning;
        FPlot->setCursor(Qt::ClosedHandCursor);
    }
    if (FGesture == Gesture::Zooming) {
        if (!FRubberBand) FRubberBand = new QRubberBand(QRubberBand::Rectangle, FPlot);
        // Clipped to the plotting rectangle just as in ZoomInto, so the band shows the area the
        // zoom will use.
        const QRectF r =
            QRectF(FGestureStart, pos).normalized().intersected(QRectF(FPlot->axisRect()->rect()));
        FRubberBand->setGeometry(r.toRect());
        FRubberBand->show();
    } else if (FGesture == Gesture::Panning) {
        PanBy(pos);
    }
}

void TChartNavigation::PanBy(const QPointF& to) {
    for (QCPAxis* a : {FPlot->xAxis, FPlot->yAxis, FPlot->yAxis2}) {
        const bool horizontal = a == FPlot->xAxis;
        const double from = horizontal ? FGestureLast.x() : FGestureLast.y();
        const double end = horizontal ? to.x() : to.y();
        // On a linear axis this keeps the value under the cursor in place: a drag from where the
        // axis reads 5 to where it reads 7 moves the range by -2.
        a->moveRange(a->pixelToCoord(from) - a->pixelToCoord(end));
    }
    // The ranges already contain this step, so the next one must be measured from here and not
    // from the press.
    FGestureLast = to;
    FPlot->replot(QCustomPlot::rpQueuedReplot);
}

bool TChartNavigation::Release(const QPointF& pos, Qt::MouseButton button) {
    if (FGesture == Gesture::None || button != FGestureButton) return false;
    bool dragged = false;
    if (FGesture == Gesture::Zooming) {
        dragged = true;
        if (FRubberBand) FRubberBand->hide();
        // An end straight above or below the start still goes to ZoomInto, which rejects widths
        // under 3 pixels.
        if (pos.x() < FGestureStart.x())
            FResetView();
        else
            ZoomInto(FGestureStart, pos);
    } else if (FGesture == Gesture::Panning) {
        dragged = true;
        FPlot->setCursor(Qt::CrossCursor);
        // PanBy queued only plain replots; the owner's own redraw runs once, when the pan is over.
        FReplot();
    }
    FGesture = Gesture::None;
    FGestureButton = Qt::NoButton;
    return dragged;
}

void TChartNavigation::ZoomInto(const QPointF& from, const QPointF& to) {
    const QRectF r = QRectF(from, to).normalized().intersected(QRectF(FPlot->axisRect()->rect()));
    if (r.width() < 3 || (r.height() < 3 && !FZoomXOnly)) return;  // too small to mean a view
    FPlot->xAxis->setRange(FPlot->xAxis->pixelToCoord(r.left()),
                           FPlot->xAxis->pixelToCoord(r.right()));
    // Pixel y grows downwards, so the bottom edge supplies the lower end of an upright axis. Each
    // value axis converts the same rectangle by its own scale.
    if (!FZoomXOnly)
        for (QCPAxis* a : {FPlot->yAxis, FPlot->yAxis2})
            a->setRange(a->pixelToCoord(r.bottom()), a->pixelToCoord(r.top()));
    FReplot();
}

void TChartNavigation::DoubleClick(Qt::MouseButton button, bool inPlot) {
    // Clearing the gesture first makes the release that follows the double click report no drag.
    FGesture = Gesture::None;
    FGestureButton = Qt::NoButton;
    if (FDoubleClickResets && button == Qt::LeftButton && inPlot) FResetView();
}

bool TChartNavigation::Wheel(const QPointF& pos, const QPoint& angleDelta,
                             Qt::KeyboardModifiers modifiers) {
    if (!FWheelOn) return false;
    // Shift turns the wheel into a horizontal one on some systems.
    const double steps = (angleDelta.y() != 0 ? angleDelta.y() : angleDelta.x()) / 120.0;
    if (steps == 0) return false;
    // Qt counts 120 for a notch: one notch up gives 0.85, two give 0.7225 and one down about 1.18.
    // Fine wheels that send parts of a notch zoom in proportion.
    const double factor = std::pow(kWheelZoom, steps);
    const QRectF r(FPlot->axisRect()->rect());
    bool zoomX = false, zoomLeft = false, zoomRight = false;
    if (r.contains(pos)) {
        // Ctrl and Shift held together leave no axis to zoom, and the event is then returned as
        // not taken.
        zoomX = !(modifiers & Qt::ControlModifier);
        zoomLeft = !(modifiers & Qt::ShiftModifier);
        zoomRight = zoomLeft && FRightInUse;
    } else if (pos.x() >= r.left() && pos.x() <= r.right() && pos.y() > r.bottom()) {
        zoomX = true;
    } else if (pos.y() >= r.top() && pos.y() <= r.bottom() && pos.x() < r.left()) {
        zoomLeft = true;
    } else if (pos.y() >= r.top() && pos.y() <= r.bottom() && pos.x() > r.right()) {
        zoomRight = FRightInUse;
    }
    if (!zoomX && !zoomLeft && !zoomRight) return false;
    if (zoomX) FPlot->xAxis->scaleRange(factor, FPlot->xAxis->pixelToCoord(pos.x()));
    if (zoomLeft) FPlot->yAxis->scaleRange(factor, FPlot->yAxis->pixelToCoord(pos.y()));
    if (zoomRight) FPlot->yAxis2->scaleRange(factor, FPlot->yAxis2->pixelToCoord(pos.y()));
    FPlot->replot(QCustomPlot::rpQueuedReplot);
    return true;
}

}  // namespace rpgui
