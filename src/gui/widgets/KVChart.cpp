/*
 * Shows bound data series as QCustomPlot graphs on a shared bottom axis and a left or right value
 * axis. Changes to series and settings mostly set a flag and start a zero-delay timer; when it
 * fires, FlushNow brings extents, looks, legend and automatic axis ends up to date and the plot is
 * redrawn. Functions that report limits or legend texts flush first, so they answer for the data
 * as it stands. FView holds the wanted range of each axis and which of its ends follow the data,
 * and ApplyView carries it to the plot. Mouse events go to the navigation object and are also
 * emitted as signals in axis values.
 */
#include "gui/widgets/KVChart.h"

#include <qcustomplot.h>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QStatusTipEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "gui/widgets/ChartCommands.h"
#include "gui/widgets/ChartExport.h"
#include "gui/widgets/ChartNavigation.h"
#include "gui/widgets/EnvelopeGraph.h"

namespace rpgui {

namespace {

// Axis indexes of TKVChart::FView.
constexpr int kBottom = 0;
constexpr int kLeft = 1;
constexpr int kRight = 2;

// Part of the data span added on each side by the automatic scaling.
constexpr double kMarginX = 0.01;
// With data from 0 to 100 a value axis runs from -5 to 105, while the bottom axis would run from
// -1 to 101.
constexpr double kMarginY = 0.05;

// The colour is packed as 0xRRGGBB: 0xFF8000 gives red 255, green 128, blue 0. Bits above the
// lowest 24 are ignored and the result is opaque.
QColor ToColor(uint32_t rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

// Fonts in pixels: they then scale with the drawing on a printer or in an SVG exactly like
// the lines do.
QFont PixelFont(const QFont& base, int pixels, bool bold = false) {
    QFont f(base);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A running minimum and maximum. Until the first Add sets has, min and max are placeholders, so
// the initial zeros never widen a range such as 50 to 60.
struct Extent {
    bool has = false;
    double min = 0, max = 0;
    void Add(double lo, double hi) {
        if (!has) {
            min = lo;
            max = hi;
            has = true;
        } else {
            min = std::min(min, lo);
            max = std::max(max, hi);
        }
    }
};

}  // namespace

// The order matters: BuildPlot creates FPlot, which the later steps use, and Connect comes last
// because its mouse handlers call FNavigation.
TKVChart::TKVChart(QWidget* parent) : QWidget(parent) {
    BuildPlot();
    StyleAxes();
    BuildLegend();
    FNavigation = std::make_unique<TChartNavigation>(
        FPlot, [this] { ResetView(); }, [this] { Replot(); });
    FExport = std::make_unique<TChartExport>(FPlot, [this] { Flush(); });
    Connect();
}

// The plot fills the widget.
void TKVChart::BuildPlot() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FPlot = new QCustomPlot(this);
    layout->addWidget(FPlot);
    setMinimumSize(160, 120);

    // Navigation is ours (rubber band, right-drag pan, wheel zoom); QCustomPlot only draws.
    FPlot->setInteractions(QCP::Interactions());
    // UpdateLegendAndAxes decides which series get a legend entry; automatic entries would bypass
    // its tests.
    FPlot->setAutoAddPlottableToLegend(false);
    FPlot->setNoAntialiasingOnDrag(true);
    FPlot->setPlottingHint(QCP::phFastPolylines, true);
    FPlot->setMouseTracking(true);
    FPlot->setCursor(Qt::CrossCursor);
    // The filter catches the mouse leaving the plot, which eventFilter turns into ChartMouseLeave.
    FPlot->installEventFilter(this);
    FPlot->setContextMenuPolicy(Qt::NoContextMenu);  // handled here (see contextMenuEvent)
    // Numbers are written without group separators, 10000 and not 10,000. FormatAxisValue uses the
    // same locale, so its texts match the tick labels.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    FPlot->setLocale(locale);
}

void TKVChart::StyleAxes() {
    const QFont base = font();
    const QColor axisColor(60, 60, 60);
    for (QCPAxis* a : {FPlot->xAxis, FPlot->yAxis, FPlot->yAxis2}) {
        a->setTickLabelFont(PixelFont(base, 12));
        a->setLabelFont(PixelFont(base, 13));
        a->setBasePen(QPen(axisColor, 1));
        a->setTickPen(QPen(axisColor, 1));
        a->setSubTickPen(QPen(axisColor, 1));
        a->setTickLabelColor(QColor(30, 30, 30));
        a->setLabelColor(QColor(20, 20, 20));
        a->setTickLength(0, 5);
        a->setSubTickLength(0, 3);
        a->grid()->setPen(QPen(QColor(215, 215, 215), 1, Qt::DotLine));
        a->grid()->setZeroLinePen(QPen(QColor(170, 170, 170), 1, Qt::DotLine));
    }
    // The top axis and (while no series uses it) the right axis only close the frame.
    FPlot->xAxis2->setBasePen(QPen(axisColor, 1));
    FPlot->xAxis2->grid()->setVisible(false);
    FPlot->yAxis2->grid()->setVisible(false);
    FPlot->xAxis2->setVisible(true);
    FPlot->xAxis2->setTicks(false);
    FPlot->xAxis2->setTickLabels(false);
    FPlot->yAxis2->setVisible(true);
    FPlot->yAxis2->setTicks(false);
    FPlot->yAxis2->setTickLabels(false);
    FPlot->axisRect()->setMinimumMargins(QMargins(8, 8, 14, 6));
}

void TKVChart::BuildLegend() {
    const QFont base = font();
    FPlot->legend->setVisible(false);
    FPlot->legend->setFont(PixelFont(base, 12));
    FPlot->legend->setBrush(QBrush(QColor(255, 255, 255, 220)));
    FPlot->legend->setBorderPen(QPen(QColor(160, 160, 160)));
    FPlot->legend->setIconSize(22, 10);
    // The legend stands in a column right of the axis rectangle, at its top, so that it never
    // covers a curve; the spacer below it takes the rest of the height.
    FPlot->axisRect()->insetLayout()->take(FPlot->legend);
    // Taking the legend out leaves an empty cell in the inset layout; this removes it.
    FPlot->axisRect()->insetLayout()->simplify();
    // The box starts outside the plot's layout. PlaceLegend puts it in once there is a legend to
    // show, and until then the chart itself has to free it.
    FLegendBox = new QCPLayoutGrid;
    FLegendBox->addElement(0, 0, FPlot->legend);
    FLegendBox->addElement(1, 0, new QCPLayoutElement(FPlot));
    // A stretch factor near zero keeps the legend's row at the height it needs and leaves the rest
    // to the spacer.
    FLegendBox->setRowStretchFactor(0, 0.001);
    FLegendBox->setMargins(QMargins(0, 8, 6, 0));
    FPlot->legend->setMargins(QMargins(6, 4, 6, 4));
    FPlot->plotLayout()->setColumnSpacing(0);
}

void TKVChart::Connect() {
    // After a zoom or pan the resting cursor lies over other axis values, so the last mouse move
    // is repeated. The zero-delay single shot merges the changes of several axes into one repeat.
    FReadoutTimer.setSingleShot(true);
    FReadoutTimer.setInterval(0);
    connect(&FReadoutTimer, &QTimer::timeout, this, [this] { RepeatMouseMove(); });
    connect(this, &TKVChart::ViewChanged, this, [this] {
        if (FMouseOver) FReadoutTimer.start();
    });

    // The timer fires when control returns to the event loop, so a handler that changes many
    // series causes one redraw.
    FReplotTimer.setSingleShot(true);
    FReplotTimer.setInterval(0);
    connect(&FReplotTimer, &QTimer::timeout, this, [this] {
        FlushNow();
        Replot();
    });
    connect(FPlot, &QCustomPlot::afterReplot, this, [this] { ++FReplots; });

    // A range changed by anything but our own fitting or setting (zoom, pan) becomes the view,
    // with every end of that axis fixed.
    for (int i = 0; i < 3; ++i) {
        connect(
            AxisOf(i), qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this, i](const QCPRange& r) {
                // ApplyView sets FApplyingView around its own setRange. Without that test an
                // automatic fit would land here and switch off the automatic ends it was serving.
                if (!FApplyingView) FView[i] = AxisView{r.lower, r.upper, false, false};
                QCPAxis* a = AxisOf(i);
                // The digits needed depend on the range, so they are worked out again at each
                // change; a deep zoom would otherwise show neighbouring ticks with equal labels.
                a->setNumberPrecision(TickPrecision(r.lower, r.upper, a->ticker()->tickCount()));
                emit ViewChanged();
            });
    }

    connect(FPlot, &QCustomPlot::mousePress, this, &TKVChart::PlotMousePress);
    connect(FPlot, &QCustomPlot::mouseMove, this, &TKVChart::PlotMouseMove);
    connect(FPlot, &QCustomPlot::mouseRelease, this, &TKVChart::PlotMouseRelease);
    connect(FPlot, &QCustomPlot::mouseDoubleClick, this, &TKVChart::PlotMouseDoubleClick);
    connect(FPlot, &QCustomPlot::mouseWheel, this, &TKVChart::PlotWheel);
}

TKVChart::~TKVChart() {
    FReplotTimer.stop();
    FReadoutTimer.stop();
    // While it is in the layout the box belongs to the plot and is freed with it; outside, nobody
    // else would delete it.
    if (FLegendBox->layout() != FPlot->plotLayout()) delete FLegendBox;  // with the legend
    std::vector<Bound> bound;
    // With FBound emptied first, a notification that still arrives finds no series and does
    // nothing.
    bound.swap(FBound);
    for (Bound& b : bound) {
        // The chart stops listening to all its series before any of them is deleted below, so no
        // deletion calls back into a half-destroyed chart.
        b.series->RemoveListener(this);
        if (b.series->ParentChart() == this) b.series->SetParentChart(nullptr);
    }
    // Owned series go last: their destruction tells the arrays bound to them.
    for (Bound& b : bound)
        if (b.owned) delete b.series;
}

// ---- series ----

int TKVChart::Find(const rp::TKV_Series* s) const {
    for (size_t i = 0; i < FBound.size(); ++i)
        if (FBound[i].series == s) return static_cast<int>(i);
    return -1;
}

// Binding a series that is already here just moves it to the given axis. One bound to another
// chart is taken from it first, so a series is drawn by one chart at a time. Null is ignored.
void TKVChart::AddSeries(rp::TKV_Series* series, TChartValueAxis axis) {
    if (!series) return;
    QCPAxis* valueAxis = axis == TChartValueAxis::Right ? FPlot->yAxis2 : FPlot->yAxis;
    int idx = Find(series);
    if (idx >= 0) {
        Bound& b = FBound[static_cast<size_t>(idx)];
        // Error bars are created on one value axis and would stay on the old one, so they are
        // dropped; the caller has to set them again after the move.
        if (b.errorBars && b.axis != axis) SetErrorBars(series, {});
        b.axis = axis;
        b.graph->setValueAxis(valueAxis);
        FLayoutDirty = true;
        ScheduleReplot();
        return;
    }
    bool owned = false;
    if (auto* other = dynamic_cast<TKVChart*>(series->ParentChart()); other && other != this) {
        int j = other->Find(series);
        if (j >= 0) {
            // Ownership moves with the series: the other chart lets go without deleting, and this
            // one deletes the series later if the other would have.
            owned = other->FBound[static_cast<size_t>(j)].owned;
            other->Unbind(j, false);
        }
    }
    Bound b;
    b.series = series;
    b.axis = axis;
    b.owned = owned;
    // The graph registers itself with the plot, which then owns it; removeGraph deletes it.
    b.graph = new TEnvelopeGraph(FPlot->xAxis, valueAxis, series);
    FBound.push_back(b);
    series->AddListener(this);
    series->SetParentChart(this);
    FLayoutDirty = true;
    ScheduleReplot();
}

rp::TKV_Series* TKVChart::CreateSeries(const QString& title, uint32_t color, rp::SeriesStyle style,
                                       TChartValueAxis axis) {
    auto* s = new rp::TKV_Series(title.toStdString());
    // Colour and style are set before binding, so they are in place when the chart first reads the
    // series.
    s->Color = color;
    s->Style = style;
    AddSeries(s, axis);
    // A new series cannot be bound already, so AddSeries has just appended it and back() is its
    // entry. From here on the chart deletes it, on RemoveSeries or in the destructor.
    FBound.back().owned = true;
    return s;
}

void TKVChart::RemoveSeries(rp::TKV_Series* series) {
    int idx = Find(series);
    if (idx >= 0) Unbind(idx, true);
}

void TKVChart::Unbind(int index, bool deleteOwned) {
    // A copy, because erasing the entry would leave a reference dangling while the steps below
    // still need its pointers.
    Bound b = FBound[static_cast<size_t>(index)];
    FBound.erase(FBound.begin() + index);
    b.series->RemoveListener(this);
    if (b.series->ParentChart() == this) b.series->SetParentChart(nullptr);
    // The error bars refer to the graph as the source of their points, so they go before it.
    if (b.errorBars) FPlot->removePlottable(b.errorBars);
    FPlot->removeGraph(b.graph);
    FLayoutDirty = true;
    ScheduleReplot();
    // Deletion comes last, when the graph that reads the series is gone and the chart no longer
    // listens to it. A move to another chart passes deleteOwned as false.
    if (b.owned && deleteOwned) delete b.series;
}

rp::TKV_Series* TKVChart::Series(int index) const {
    if (index < 0 || index >= SeriesCount()) return nullptr;
    return FBound[static_cast<size_t>(index)].series;
}

// A series that is not bound here reports Left, so the answer alone does not prove that it is
// bound.
TChartValueAxis TKVChart::SeriesAxis(const rp::TKV_Series* series) const {
    int idx = Find(series);
    return idx >= 0 ? FBound[static_cast<size_t>(idx)].axis : TChartValueAxis::Left;
}

void TKVChart::SeriesChanged(rp::TKV_Series* s) {
    int idx = Find(s);
    if (idx < 0) return;
    // Only a flag is set: a thousand points added in a loop cost one scan of the series at the
    // next flush, not a thousand.
    FBound[static_cast<size_t>(idx)].dirty = true;
    ScheduleReplot();
}

void TKVChart::SeriesDestroyed(rp::TKV_Series* s) {
    int idx = Find(s);
    if (idx < 0) return;
    FPlot->removeGraph(FBound[static_cast<size_t>(idx)].graph);
    FBound.erase(FBound.begin() + idx);
    FLayoutDirty = true;
    ScheduleReplot();
}

// ---- drawing ----

void TKVChart::ScheduleReplot() {
    // A running timer is not restarted, so a stream of changes cannot keep pushing the redraw
    // back.
    if (!FReplotTimer.isActive()) FReplotTimer.start();
}

// Lets const getters bring the chart up to date. A flush may move the automatic axis ends, so even
// a getter can cause ViewChanged to be emitted.
void TKVChart::Flush() const {
    const_cast<TKVChart*>(this)->FlushNow();
}

// The order counts: RefreshData supplies the extents for the fitting at the end, and ApplyLook
// sets the names the legend shows.
void TKVChart::FlushNow() {
    for (Bound& b : FBound) {
        if (!b.dirty) continue;
        RefreshData(b);
        ApplyLook(b);
        b.dirty = false;
        // A change in a series may have altered its title or visibility, which decide the legend
        // entries and the use of the right axis.
        FLayoutDirty = true;
    }
    if (FLayoutDirty) {
        UpdateLegendAndAxes();
        FLayoutDirty = false;
    }
    // Runs even when nothing was dirty, since an end may just have been made automatic; ApplyView
    // returns early for a range that is already set.
    FitAutomaticEnds();
}

void TKVChart::RefreshData(Bound& b) {
    // The graph reads the points itself when it is drawn (an envelope for the view); here
    // only the extent of the finite points, for the automatic ends of the axes.
    const std::vector<double>& xs = b.series->XValues();
    const std::vector<double>& ys = b.series->YValues();
    // If one array is longer than the other, the values without a partner are left out.
    const size_t n = std::min(xs.size(), ys.size());
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    bool has = false;
    for (size_t i = 0; i < n; ++i) {
        const double x = xs[i], y = ys[i];
        // A point counts as a whole: with x = 500 and y = NaN the x does not stretch the bottom
        // axis either.
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        if (!has) {
            xmin = xmax = x;
            ymin = ymax = y;
            has = true;
            continue;
        }
        if (x < xmin) xmin = x;
        if (x > xmax) xmax = x;
        if (y < ymin) ymin = y;
        if (y > ymax) ymax = y;
    }
    // Without a finite point the zeros below mean nothing; hasExtent tells FitAutomaticEnds to
    // pass over the series.
    b.hasExtent = has;
    b.xmin = xmin;
    b.xmax = xmax;
    b.ymin = ymin;
    b.ymax = ymax;
    ++FDataRefreshes;
}

void TKVChart::ApplyLook(Bound& b) {
    const rp::TKV_Series& s = *b.series;
    const QColor color = ToColor(s.Color);
    QPen pen(color);
    // A line width of zero or less is drawn as 1.
    pen.setWidthF(std::max(1, s.LineWidth));
    b.graph->setPen(pen);
    const bool joined = s.Style == rp::SeriesStyle::Line || s.Style == rp::SeriesStyle::LinePoints;
    b.graph->setLineStyle(joined ? QCPGraph::lsLine : QCPGraph::lsNone);
    if (s.Style == rp::SeriesStyle::Line) {
        b.graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    } else if (s.Style == rp::SeriesStyle::Ticks) {
        // A custom shape is drawn at size / 6 of its path's units.
        QPainterPath tick;
        // The path is 6 units high, so the tick comes out as high as the size passed: a PointSize
        // of 4 gives size 8 and a tick of 8 pixels.
        tick.moveTo(0, -3);
        tick.lineTo(0, 3);
        b.graph->setScatterStyle(
            QCPScatterStyle(tick, pen, Qt::NoBrush, 2.0 * std::max(1, s.PointSize)));
    } else {
        // A darker rim keeps light colours (yellow marks) visible on the white plot.
        const double size = 2.0 * std::max(1, s.PointSize) + 1.0;
        b.graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle,
                                                 QPen(color.darker(170), 1), QBrush(color), size));
    }
    b.graph->setVisible(s.Visible);
    b.graph->setName(QString::fromStdString(s.Title));
}

void TKVChart::UpdateLegendAndAxes() {
    // The entries are rebuilt from nothing in the order of binding, so hidden, renamed or removed
    // series need no handling of their own.
    FPlot->legend->clearItems();
    bool right = false;
    for (Bound& b : FBound) {
        const rp::TKV_Series& s = *b.series;
        if (s.Visible && s.ShowInLegend && !s.Title.empty()) b.graph->addToLegend();
        if (s.Visible && b.axis == TChartValueAxis::Right) right = true;
    }
    // A legend without entries is hidden even when it is switched on, so no empty frame takes up a
    // column.
    const bool legend = FLegendOn && FPlot->legend->itemCount() > 0;
    FPlot->legend->setVisible(legend);
    PlaceLegend(legend);
    FRightInUse = right;
    // The right axis gets ticks and labels only while a visible series uses it; otherwise it goes
    // back to being a plain edge of the frame.
    FPlot->yAxis2->setTicks(right);
    FPlot->yAxis2->setTickLabels(right);
    FNavigation->SetRightAxisInUse(right);
}

void TKVChart::PlaceLegend(bool shown) {
    // A hidden legend gives its column back to the plot: the box leaves the layout (and is
    // then ours to free).
    QCPLayoutGrid* layout = FPlot->plotLayout();
    const bool placed = FLegendBox->layout() == layout;
    // Most flushes do not change the legend's visibility, and adding a box that is already placed
    // would disturb the layout.
    if (shown == placed) return;
    if (!shown) {
        layout->take(FLegendBox);
        // Removes the column left empty by the box, so that the plot widens over it.
        layout->simplify();
        return;
    }
    // The axis rectangle is in row 0, or in row 1 once SetTitle has inserted a row above it, so
    // its row is looked up.
    int row = 0;
    for (int r = 0; r < layout->rowCount(); ++r)
        if (layout->hasElement(r, 0) && layout->element(r, 0) == FPlot->axisRect()) row = r;
    if (layout->columnCount() < 2) layout->insertColumn(1);
    layout->addElement(row, 1, FLegendBox);
    layout->setColumnStretchFactor(1, 0.001);
}

void TKVChart::FitAutomaticEnds() {
    Extent ext[3];
    for (const Bound& b : FBound) {
        if (!b.hasExtent || !b.series->Visible) continue;
        ext[kBottom].Add(b.xmin, b.xmax);
        ext[b.axis == TChartValueAxis::Right ? kRight : kLeft].Add(b.ymin, b.ymax);
    }
    for (int i = 0; i < 3; ++i) {
        AxisView& v = FView[i];
        // An axis without visible data keeps its last range, and one with both ends fixed needs no
        // fitting.
        if (!ext[i].has || (!v.autoMin && !v.autoMax)) continue;
        double lo = ext[i].min, hi = ext[i].max;
        const double span = hi - lo;
        if (span > 0) {
            const double m = span * (i == kBottom ? kMarginX : kMarginY);
            lo -= m;
            hi += m;
        } else {
            // With a single value the span is zero and would give an empty range. A value of 200
            // gets 190 to 210, and 0 gets -1 to 1.
            const double half = lo != 0 ? std::fabs(lo) * 0.05 : 1.0;
            lo -= half;
            hi += half;
        }
        // The ends are independent: with the minimum fixed at 10 and left-axis data from 0 to 100,
        // the axis runs from 10 to 105.
        if (v.autoMin) v.min = lo;
        if (v.autoMax) v.max = hi;
        ApplyView(i);
    }
}

QCPAxis* TKVChart::AxisOf(int axisIndex) const {
    switch (axisIndex) {
        case kBottom:
            return FPlot->xAxis;
        case kLeft:
            return FPlot->yAxis;
        default:
            return FPlot->yAxis2;
    }
}

void TKVChart::ApplyView(int axisIndex) {
    const AxisView& v = FView[axisIndex];
    // An empty, reversed or non-finite range stays in FView but is not applied; the axis keeps its
    // last range until the other end makes the pair valid.
    if (!(std::isfinite(v.min) && std::isfinite(v.max) && v.min < v.max)) return;
    QCPAxis* a = AxisOf(axisIndex);
    // An unchanged range is not set again, so flushing repeatedly gives no further ViewChanged.
    if (a->range().lower == v.min && a->range().upper == v.max) return;
    // Saved and restored: a window reacting to ViewChanged may set another axis meanwhile.
    const bool wasApplying = FApplyingView;
    FApplyingView = true;
    a->setRange(v.min, v.max);
    FApplyingView = wasApplying;
}

void TKVChart::Replot() {
    FReplotTimer.stop();
    FPlot->replot();
}

void TKVChart::Repaint() {
    // The look is applied to all series, also those not marked dirty, so that a changed colour or
    // style shows even if the chart was not told of it.
    for (Bound& b : FBound) ApplyLook(b);
    FLayoutDirty = true;
    FlushNow();
    FReplotTimer.stop();
    // An immediate refresh paints before the call returns instead of queueing a paint event.
    FPlot->replot(QCustomPlot::rpImmediateRefresh);
}

// ---- limits ----

double TKVChart::Limit(int axisIndex, bool isMax) const {
    Flush();
    return isMax ? FView[axisIndex].max : FView[axisIndex].min;
}

// Only the given end becomes fixed; the opposite one goes on following the data if it was
// automatic.
void TKVChart::SetLimit(int axisIndex, bool isMax, double v) {
    Flush();  // automatic ends first take the points added so far
    AxisView& view = FView[axisIndex];
    if (isMax) {
        view.max = v;
        view.autoMax = false;
    } else {
        view.min = v;
        view.autoMin = false;
    }
    ApplyView(axisIndex);
    ScheduleReplot();
}

double TKVChart::BottomMin() const {
    return Limit(kBottom, false);
}
double TKVChart::BottomMax() const {
    return Limit(kBottom, true);
}
double TKVChart::LeftMin() const {
    return Limit(kLeft, false);
}
double TKVChart::LeftMax() const {
    return Limit(kLeft, true);
}
double TKVChart::RightMin() const {
    return Limit(kRight, false);
}
double TKVChart::RightMax() const {
    return Limit(kRight, true);
}
void TKVChart::SetBottomMin(double v) {
    SetLimit(kBottom, false, v);
}
void TKVChart::SetBottomMax(double v) {
    SetLimit(kBottom, true, v);
}
void TKVChart::SetLeftMin(double v) {
    SetLimit(kLeft, false, v);
}
void TKVChart::SetLeftMax(double v) {
    SetLimit(kLeft, true, v);
}
void TKVChart::SetRightMin(double v) {
    SetLimit(kRight, false, v);
}
void TKVChart::SetRightMax(double v) {
    SetLimit(kRight, true, v);
}

// The ends are set one after the other. Going from 0..10 to 20..30, the step 20..10 is reversed
// and skipped, and 20..30 is applied at once. Going to 5..8 passes through 5..10, so ViewChanged
// is emitted twice.
void TKVChart::SetBottomRange(double min, double max) {
    SetBottomMin(min);
    SetBottomMax(max);
}

void TKVChart::SetLeftRange(double min, double max) {
    SetLeftMin(min);
    SetLeftMax(max);
}

// All ends follow the data again, and the flush fits them before the redraw.
void TKVChart::ResetView() {
    for (AxisView& v : FView) v.autoMin = v.autoMax = true;
    FlushNow();
    Replot();
}

void TKVChart::AutoscaleY() {
    Flush();
    const double lo = FView[kBottom].min, hi = FView[kBottom].max;
    Extent ext[3];
    for (const Bound& b : FBound) {
        if (!b.series->Visible) continue;
        const std::vector<double>& xs = b.series->XValues();
        const std::vector<double>& ys = b.series->YValues();
        Extent& e = ext[b.axis == TChartValueAxis::Right ? kRight : kLeft];
        // The stored extents cover the whole series, so the points are read again and only those
        // within the bottom range count.
        for (size_t i = 0; i < std::min(xs.size(), ys.size()); ++i)
            if (xs[i] >= lo && xs[i] <= hi && std::isfinite(ys[i])) e.Add(ys[i], ys[i]);
    }
    for (int i : {kLeft, kRight}) {
        if (!ext[i].has) continue;
        double a = ext[i].min, b = ext[i].max;
        const double m = b > a ? (b - a) * kMarginY : (a != 0 ? std::fabs(a) * 0.05 : 1.0);
        // Visible values from 10 to 30 give 9 to 31. Both ends are then fixed, so later points do
        // not rescale the axis until ResetView.
        FView[i] = AxisView{a - m, b + m, false, false};
        ApplyView(i);
    }
    Replot();
    // Emitted even when the ranges were already right. If they did change, the range handler has
    // emitted it as well, so a listener must cope with repeats.
    emit ViewChanged();
}

// Looks at the bottom and left axes; a fixed end on the right axis does not count.
bool TKVChart::IsAutoScaled() const {
    for (int i : {kBottom, kLeft})
        if (!FView[i].autoMin || !FView[i].autoMax) return false;
    return true;
}

// ---- look ----

void TKVChart::SetTitle(const QString& title) {
    FTitleText = title;
    FExport->SetDocumentTitle(title);
    if (title.isEmpty()) {
        if (FTitle) {
            // Removing the element also deletes it, so the pointer is cleared; simplify then
            // closes the empty row.
            FPlot->plotLayout()->remove(FTitle);
            FPlot->plotLayout()->simplify();
            FTitle = nullptr;
        }
    } else if (!FTitle) {
        FTitle = new QCPTextElement(FPlot, title, PixelFont(font(), 15, true));
        FTitle->setTextColor(QColor(20, 20, 20));
        FTitle->setMargins(QMargins(0, 6, 0, 0));
        // The new row pushes the axis rectangle, and the legend beside it, down by one.
        FPlot->plotLayout()->insertRow(0);
        FPlot->plotLayout()->addElement(0, 0, FTitle);
    } else {
        FTitle->setText(title);
    }
    ScheduleReplot();
}

void TKVChart::SetBottomTitle(const QString& title) {
    FPlot->xAxis->setLabel(title);
    ScheduleReplot();
}

void TKVChart::SetLeftTitle(const QString& title) {
    FPlot->yAxis->setLabel(title);
    ScheduleReplot();
}

void TKVChart::SetRightTitle(const QString& title) {
    FPlot->yAxis2->setLabel(title);
    ScheduleReplot();
}

void TKVChart::SetLegendVisible(bool on) {
    FLegendOn = on;
    // The legend itself changes at the next flush, which also checks whether it has entries.
    FLayoutDirty = true;
    ScheduleReplot();
}

void TKVChart::SetGridVisible(bool on) {
    FGridOn = on;
    FPlot->xAxis->grid()->setVisible(on);
    FPlot->yAxis->grid()->setVisible(on);
    ScheduleReplot();
}

QStringList TKVChart::LegendTexts() const {
    // Entries are built by a flush, so without this a series added a moment ago would be missing.
    Flush();
    QStringList out;
    if (!FPlot->legend->visible()) return out;
    for (int i = 0; i < FPlot->legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(FPlot->legend->item(i)))
            out << item->plottable()->name();
    return out;
}

QString TKVChart::BottomTitle() const {
    return FPlot->xAxis->label();
}

QString TKVChart::LeftTitle() const {
    return FPlot->yAxis->label();
}

// ---- extras over the data ----

void TKVChart::SetShadedRange(double x1, double x2) {
    if (!FShade) {
        FShade = new QCPItemRect(FPlot);
        FShade->setLayer(QStringLiteral("grid"));  // under the curves
        FShade->setClipToAxisRect(true);
        FShade->setPen(QPen(QColor(40, 110, 220, 160), 1));
        FShade->setBrush(QColor(80, 150, 255, 60));
        for (QCPItemPosition* p : {FShade->topLeft, FShade->bottomRight}) {
            // The x positions are data values and follow zoom and pan, while the y positions are
            // fractions of the axis rectangle: 0 is its top and 1 its bottom, so the band has full
            // height at any zoom.
            p->setTypeX(QCPItemPosition::ptPlotCoords);
            p->setTypeY(QCPItemPosition::ptAxisRectRatio);
        }
    }
    // The two ends may be given in either order.
    FShade->topLeft->setCoords(std::min(x1, x2), 0);
    FShade->bottomRight->setCoords(std::max(x1, x2), 1);
    ScheduleReplot();
}

void TKVChart::ClearShadedRange() {
    if (!FShade) return;
    // The plot owns the item and deletes it here; clearing the pointer makes the next
    // SetShadedRange create a new one.
    FPlot->removeItem(FShade);
    FShade = nullptr;
    ScheduleReplot();
}

void TKVChart::AddTextLabel(double x, double y, const QString& text, Qt::Alignment align,
                            const QColor& color) {
    auto* t = new QCPItemText(FPlot);
    t->position->setType(QCPItemPosition::ptPlotCoords);
    t->position->setCoords(x, y);
    // The alignment says which part of the text sits on the point: with bottom alignment the text
    // stands above it, and the lower padding keeps it clear of the mark.
    t->setPositionAlignment(align);
    t->setText(text);
    t->setColor(color);
    t->setPadding(QMargins(2, 0, 2, 4));
    t->setClipToAxisRect(true);
    FLabels.push_back(t);
    ScheduleReplot();
}

void TKVChart::ClearTextLabels() {
    for (QCPItemText* t : FLabels) FPlot->removeItem(t);
    FLabels.clear();
    ScheduleReplot();
}

void TKVChart::SetErrorBars(rp::TKV_Series* series, const std::vector<double>& errors) {
    const int idx = Find(series);
    if (idx < 0) return;
    Bound& b = FBound[static_cast<size_t>(idx)];
    // An empty list removes the bars.
    if (errors.empty()) {
        if (b.errorBars) FPlot->removePlottable(b.errorBars);
        b.errorBars = nullptr;
        b.errorBarCount = 0;
        ScheduleReplot();
        return;
    }
    if (!b.errorBars) {
        b.errorBars = new QCPErrorBars(FPlot->xAxis, b.graph->valueAxis());
        b.errorBars->removeFromLegend();
        b.errorBars->setDataPlottable(b.graph);
    }
    QVector<double> e(static_cast<int>(errors.size()), 0.0);
    b.errorBarCount = 0;
    // Entries that are not finite or not positive keep their place as 0 and are not counted: 0.5,
    // NaN, -1, 2 becomes 0.5, 0, 0, 2 with a count of 2.
    for (size_t i = 0; i < errors.size(); ++i)
        if (std::isfinite(errors[i]) && errors[i] > 0) {
            e[static_cast<int>(i)] = errors[i];
            ++b.errorBarCount;
        }
    b.errorBars->setData(e);
    QColor color = ToColor(series->Color);
    color.setAlpha(170);
    b.errorBars->setPen(QPen(color));
    b.errorBars->setWhiskerWidth(6);
    ScheduleReplot();
}

int TKVChart::ErrorBarCount(const rp::TKV_Series* series) const {
    const int idx = Find(series);
    return idx >= 0 ? FBound[static_cast<size_t>(idx)].errorBarCount : 0;
}

QStringList TKVChart::TextLabels() const {
    QStringList out;
    for (const QCPItemText* t : FLabels) out << t->text();
    return out;
}

// ---- geometry ----

QPointF TKVChart::PixelToAxes(const QPointF& pos, TChartValueAxis axis) const {
    // Positions are given in the chart widget's coordinates, but the axes work in those of the
    // plot inside it, so the plot's offset is taken off here and added back in AxesToPixel.
    const QPointF p = pos - QPointF(FPlot->pos());
    QCPAxis* va = axis == TChartValueAxis::Right ? FPlot->yAxis2 : FPlot->yAxis;
    return QPointF(FPlot->xAxis->pixelToCoord(p.x()), va->pixelToCoord(p.y()));
}

QPointF TKVChart::AxesToPixel(const QPointF& value, TChartValueAxis axis) const {
    QCPAxis* va = axis == TChartValueAxis::Right ? FPlot->yAxis2 : FPlot->yAxis;
    return QPointF(FPlot->xAxis->coordToPixel(value.x()), va->coordToPixel(value.y())) +
           QPointF(FPlot->pos());
}

QWidget* TKVChart::Canvas() const {
    return FPlot;
}

QRect TKVChart::PlotRect() const {
    return FPlot->axisRect()->rect().translated(FPlot->pos());
}

bool TKVChart::InPlotRect(const QPointF& pos) const {
    return QRectF(PlotRect()).contains(pos);
}

int TickPrecision(double lower, double upper, int tickCount) {
    // The significant digits from the largest value down to the digit of a tick step, and one
    // more for steps of 2.5; never fewer than six, never more than a double holds.
    constexpr int kFewest = 6, kMost = 15;
    const double span = std::fabs(upper - lower);
    const double top = std::max(std::fabs(lower), std::fabs(upper));
    // A zero span or a range of non-finite ends has no usable logarithm, so the fewest digits are
    // returned.
    if (!std::isfinite(span) || !std::isfinite(top) || !(span > 0) || !(top > 0)) return kFewest;
    const double step = span / std::max(1, tickCount);
    // For 10000 to 10000.02 with 5 ticks the step is 0.004. The leading digits stand at powers 4
    // and -3, which makes 4 + 3 + 2 = 9 digits, enough for 10000.0040; six would print each tick
    // as 10000.
    const int digits =
        static_cast<int>(std::floor(std::log10(top)) - std::floor(std::log10(step))) + 2;
    return std::clamp(digits, kFewest, kMost);
}

QStringList TKVChart::TickLabels(bool bottomAxis) const {
    const QCPAxis* a = bottomAxis ? FPlot->xAxis : FPlot->yAxis;
    return a->tickVectorLabels();
}

QString TKVChart::FormatAxisValue(double v, bool bottomAxis) const {
    QCPAxis* a = bottomAxis ? FPlot->xAxis : FPlot->yAxis;
    const QString format = a->numberFormat();
    // Uses the axis's own number format and current precision, so a value read under the cursor
    // gets finer as the user zooms in.
    const char f = format.isEmpty() ? 'g' : format.at(0).toLatin1();
    return FPlot->locale().toString(v, f, a->numberPrecision());
}

// ---- mouse ----

TChartMouse TKVChart::MakeMouse(const QMouseEvent* e) const {
    TChartMouse m;
    const QPointF p = e->position();
    // The event counts from the plot's corner; pos is shifted to the chart widget, while the axis
    // values and inPlot use the unshifted point.
    m.pos = p + QPointF(FPlot->pos());
    m.x = FPlot->xAxis->pixelToCoord(p.x());
    m.y = FPlot->yAxis->pixelToCoord(p.y());
    m.yRight = FPlot->yAxis2->pixelToCoord(p.y());
    m.inPlot = QRectF(FPlot->axisRect()->rect()).contains(p);
    m.button = e->button();
    m.buttons = e->buttons();
    m.modifiers = e->modifiers();
    return m;
}

void TKVChart::PlotMousePress(QMouseEvent* e) {
    const TChartMouse m = MakeMouse(e);
    // Navigation sees the press before the signal goes out, so a window's handler runs with the
    // drag state already updated.
    FNavigation->Press(e->position(), e->button(), m.inPlot);
    emit ChartMousePress(m);
}

void TKVChart::PlotMouseMove(QMouseEvent* e) {
    FNavigation->Move(e->position());
    FMouseOver = true;
    // Kept so that RepeatMouseMove can report the same place after the view has changed.
    FLastMouse = e->position();
    FLastModifiers = e->modifiers();
    emit ChartMouseMove(MakeMouse(e));
}

void TKVChart::RepeatMouseMove() {
    // The cursor may have left between the timer's start and its firing; a read-out would then
    // reappear after eventFilter cleared it.
    if (!FMouseOver) return;
    QMouseEvent e(QEvent::MouseMove, FLastMouse, FPlot->mapToGlobal(FLastMouse), Qt::NoButton,
                  Qt::NoButton, FLastModifiers);
    // Only the signal is repeated. Navigation is not told, because the mouse has not moved and a
    // drag must not advance.
    emit ChartMouseMove(MakeMouse(&e));
}

void TKVChart::PlotMouseRelease(QMouseEvent* e) {
    TChartMouse m = MakeMouse(e);
    // Release reports whether the press turned into a drag, so that a window can tell a click from
    // the end of a zoom or pan.
    m.dragged = FNavigation->Release(e->position(), e->button());
    emit ChartMouseRelease(m);
    // A right click that was no pan: the context menu, unless the window takes plain right
    // clicks itself (then Shift+right click).
    if (e->button() == Qt::RightButton && !m.dragged && m.inPlot &&
        (!FRightClickTaken || (e->modifiers() & Qt::ShiftModifier)))
        ShowContextMenu(FPlot->mapToGlobal(e->position().toPoint()));
}

void TKVChart::contextMenuEvent(QContextMenuEvent* event) {
    // Mouse requests are answered on the release of a right click (a right drag pans); the
    // menu key opens the menu over the middle of the plot.
    if (event->reason() == QContextMenuEvent::Keyboard)
        ShowContextMenu(FPlot->mapToGlobal(FPlot->axisRect()->rect().center()));
    // Accepted in every case, so that the request does not go on to the parent and open a second
    // menu there.
    event->accept();
}

void TKVChart::ShowContextMenu(const QPoint& globalPos) {
    ContextMenu()->popup(globalPos);
}

QMenu* TKVChart::ContextMenu() {
    // The menu is built at the first request and reused afterwards.
    if (!FContextMenu) FContextMenu = Commands()->MakeContextMenu(this);
    return FContextMenu;
}

void TKVChart::PlotMouseDoubleClick(QMouseEvent* e) {
    const TChartMouse m = MakeMouse(e);
    FNavigation->DoubleClick(e->button(), m.inPlot);
    emit ChartMouseDoubleClick(m);
}

void TKVChart::PlotWheel(QWheelEvent* e) {
    // A wheel turn that navigation does not use is not accepted here.
    if (FNavigation->Wheel(e->position(), e->angleDelta(), e->modifiers())) e->accept();
}

bool TKVChart::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FPlot && event->type() == QEvent::Leave) {
        FMouseOver = false;
        SetHint(QString());  // the read-out is of a point under the cursor
        emit ChartMouseLeave();
    }
    // The event is only observed; passing it on lets the plot handle the leave as usual.
    return QWidget::eventFilter(watched, event);
}

// ---- hint ----

void TKVChart::SetHint(const QString& hint) {
    if (hint != FHint) {
        FHint = hint;
        emit HintChanged(hint);
    }
    // The tip is sent even when the hint is unchanged. The event climbs through the parent
    // widgets, and a main window shows it in its status bar; an empty text clears it.
    QStatusTipEvent tip(LongHint(hint));
    QCoreApplication::sendEvent(this, &tip);
}

// A hint may hold two texts split by a bar: "Zoom|Drag a frame to zoom" gives "Zoom" here and the
// rest in LongHint. Without a bar both return the whole text.
QString TKVChart::ShortHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

QString TKVChart::LongHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    // Only the first bar splits, so "a|b|c" gives "b|c".
    return bar < 0 ? hint : hint.mid(bar + 1);
}

TChartCommands* TKVChart::Commands() {
    // Created on first use, so a chart whose commands and menu are never asked for does not build
    // them.
    if (!FCommands) FCommands = new TChartCommands(this);
    return FCommands;
}

}  // namespace rpgui
