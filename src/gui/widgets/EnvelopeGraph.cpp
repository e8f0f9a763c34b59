/*
 * Draws one series through a reduced set of points: draw() first calls UpdatePoints, which
 * rebuilds the graph's points when the series revision or the view has changed, and then lets
 * QCPGraph paint them. Index decides once per revision whether the series can be read in place or
 * needs a sorted copy, and the Xs and Ys pointers follow that choice. The envelope's line and mark
 * lists hold indexes into those arrays, so they are valid only for the data they were built from.
 */
#include "gui/widgets/EnvelopeGraph.h"

#include <algorithm>
#include <cmath>

namespace rpgui {

namespace {

bool SameView(const rp::TEnvelopeView& a, const rp::TEnvelopeView& b) {
    // Rows of 0 means no marks are drawn; the value range then has no influence on the points, so
    // moving a line-only graph vertically keeps the cached envelope.
    return a.XMin == b.XMin && a.XMax == b.XMax && a.Columns == b.Columns && a.Rows == b.Rows &&
           (a.Rows == 0 || (a.YMin == b.YMin && a.YMax == b.YMax && a.MarkRadius == b.MarkRadius));
}

// Below this many marks each is drawn as a shape.
constexpr int kStampFrom = 64;

}  // namespace

TEnvelopeGraph::TEnvelopeGraph(QCPAxis* keyAxis, QCPAxis* valueAxis, const rp::TKV_Series* series)
    : QCPGraph(keyAxis, valueAxis), FSeries(series) {
    // The envelope is the sampling: the graph draws the points it is given.
    setAdaptiveSampling(false);
}

const double* TEnvelopeGraph::Xs() const {
    return FOwnCopy ? FX.data() : FSeries->XValues().data();
}

const double* TEnvelopeGraph::Ys() const {
    return FOwnCopy ? FY.data() : FSeries->YValues().data();
}

// An empty series counts as ascending and is read in place. A NaN abscissa also forces the copy,
// since it breaks any ordering.
void TEnvelopeGraph::Index() {
    const std::vector<double>& xs = FSeries->XValues();
    const std::vector<double>& ys = FSeries->YValues();
    const size_t n = std::min(xs.size(), ys.size());
    bool ascending = true;
    for (size_t i = 0; i < n && ascending; ++i)
        ascending = !std::isnan(xs[i]) && (i == 0 || xs[i - 1] <= xs[i]);
    FOwnCopy = !ascending;
    FX.clear();
    FY.clear();
    if (FOwnCopy) {
        // Points in ascending X, equal abscissas in their order; a point without an abscissa
        // has no place on the chart.
        std::vector<uint32_t> order;
        order.reserve(n);
        for (size_t i = 0; i < n; ++i)
            if (!std::isnan(xs[i])) order.push_back(static_cast<uint32_t>(i));
        // Abscissas 1, 3, 2 give the order 0, 2, 1 and FX becomes 1, 2, 3.
        std::stable_sort(order.begin(), order.end(),
                         [&](uint32_t a, uint32_t b) { return xs[a] < xs[b]; });
        FX.reserve(order.size());
        FY.reserve(order.size());
        for (uint32_t i : order) {
            FX.push_back(xs[i]);
            FY.push_back(ys[i]);
        }
        FEnvelope.Build(FY.data(), FY.size());
    } else {
        FEnvelope.Build(ys.data(), n);
    }
    FRevision = FSeries->Revision();
    FIndexed = true;
    // The cached lists index the previous data, so even an unchanged view must be computed again.
    FHasView = false;
}

rp::TEnvelopeView TEnvelopeGraph::CurrentView() const {
    rp::TEnvelopeView v;
    const QCPRange keys = keyAxis()->range();
    v.XMin = keys.lower;
    v.XMax = keys.upper;
    v.Columns = keyAxis()->axisRect()->width();
    if (!scatterStyle().isNone()) {
        const QCPRange values = valueAxis()->range();
        v.YMin = values.lower;
        v.YMax = values.upper;
        v.Rows = valueAxis()->axisRect()->height();
        // Rounded up so the whole mark is covered: a mark 5 pixels across gives a radius of 3.
        v.MarkRadius = static_cast<int>(std::ceil(scatterStyle().size() / 2));
    }
    return v;
}

void TEnvelopeGraph::UpdatePoints() {
    if (!FSeries || !keyAxis() || !valueAxis()) return;
    if (!FIndexed || FSeries->Revision() != FRevision) Index();
    const rp::TEnvelopeView view = CurrentView();
    if (FHasView && SameView(view, FView)) return;
    const double* x = Xs();
    const double* y = Ys();
    FEnvelope.Line(x, y, view, FLine, FMiddle);
    FEnvelope.Marks(x, y, view, FMarks);
    const double dx = view.Columns > 0 ? (view.XMax - view.XMin) / view.Columns : 0;
    QVector<QCPGraphData> points(static_cast<qsizetype>(FLine.size()));
    for (size_t i = 0; i < FLine.size(); ++i) {
        QCPGraphData& p = points[static_cast<qsizetype>(i)];
        p.key = x[FLine[i]];
        p.value = y[FLine[i]];
        // Moves the point to the centre of its pixel column, so the column's points form one
        // vertical stroke. With XMin 0 and dx 2, a key of 7.3 falls in column 3 and becomes 7.
        if (FMiddle[i]) p.key = view.XMin + (std::floor((p.key - view.XMin) / dx) + 0.5) * dx;
    }
    data()->set(points, true);
    FView = view;
    FHasView = true;
}

void TEnvelopeGraph::drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& /*scatters*/,
                                     const QCPScatterStyle& style) const {
    QVector<QPointF> marks;
    marks.reserve(static_cast<qsizetype>(FMarks.size()));
    const double* x = Xs();
    const double* y = Ys();
    for (uint32_t i : FMarks)
        marks.push_back(QPointF(keyAxis()->coordToPixel(x[i]), valueAxis()->coordToPixel(y[i])));
    if (marks.size() < kStampFrom || painter->modes().testFlag(QCPPainter::pmVectorized) ||
        style.shape() == QCPScatterStyle::ssPixmap) {
        QCPGraph::drawScatterPlot(painter, marks, style);
        return;
    }
    const QPen pen = style.isPenDefined() ? style.pen() : mPen;
    const qreal ratio = painter->device()->devicePixelRatioF();
    // Room for the mark, its rim and a spare pixel on each side: size 5 with a pen of 1 gives 8.
    const int side = static_cast<int>(std::ceil(style.size() + pen.widthF())) + 2;
    // Holds the properties the stamp is drawn from, the pixel ratio included, so a change in one
    // of them redraws it.
    const QString key = QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                            .arg(style.shape())
                            .arg(style.size())
                            .arg(pen.color().rgba())
                            .arg(pen.widthF())
                            .arg(style.brush().color().rgba())
                            .arg(ratio)
                            .arg(antialiasedScatters());
    if (key != FStampKey) {
        FStamp = QPixmap(QSize(side, side) * ratio);
        FStamp.setDevicePixelRatio(ratio);
        FStamp.fill(Qt::transparent);
        QCPPainter p(&FStamp);
        p.setAntialiasing(antialiasedScatters());
        style.applyTo(&p, mPen);
        style.drawShape(&p, side / 2.0, side / 2.0);
        p.end();
        FStampKey = key;
    }
    const double half = side / 2.0;
    for (const QPointF& pt : marks)
        painter->drawPixmap(QPointF(std::round(pt.x() - half), std::round(pt.y() - half)), FStamp);
}

// The points must be current before the base class reads them.
void TEnvelopeGraph::draw(QCPPainter* painter) {
    UpdatePoints();
    QCPGraph::draw(painter);
}

}  // namespace rpgui
