// The chart widget: series binding, coalesced redraws, axis limits, mouse conversion and
// navigation, the hint, clipboard and printing.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <cmath>
#include <memory>

#include "ChartProbe.h"
#include "ScriptedPrompts.h"
#include "core/model/UKV_GetXY.h"
#include "gui/widgets/ChartCommands.h"
#include "gui/widgets/ChartExport.h"
#include "gui/widgets/ChartNavigation.h"
#include "gui/widgets/KVChart.h"

using rpgui::TChartMouse;
using rpgui::TChartValueAxis;
using rpgui::TKVChart;
using rpgui::TKVChartProbe;

namespace {

// A chart shown at a known size with its layout settled.
std::unique_ptr<TKVChart> ShownChart(QSize size = QSize(640, 420)) {
    auto chart = std::make_unique<TKVChart>();
    chart->resize(size);
    chart->show();
    chart->Repaint();
    return chart;
}

void FillLine(rp::TKV_Series& s, int n, double x0, double dx, double y0, double dy) {
    for (int i = 0; i < n; ++i) s.AddXY(x0 + i * dx, y0 + i * dy);
}

// Records the status tips that reach a widget from its children.
class TipCatcher : public QWidget {
  public:
    QStringList tips;

  protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::StatusTip) {
            tips << static_cast<QStatusTipEvent*>(e)->tip();
            return true;
        }
        return QWidget::event(e);
    }
};

// Reads a two-column "x y" text file (a powder pattern).
bool ReadTwoColumns(const QString& path, std::vector<double>& x, std::vector<double>& y) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().simplified().split(' ');
        bool okx = false, oky = false;
        if (parts.size() < 2) continue;
        const double vx = parts[0].toDouble(&okx), vy = parts[1].toDouble(&oky);
        if (okx && oky) {
            x.push_back(vx);
            y.push_back(vy);
        }
    }
    return !x.empty();
}

}  // namespace

class TestChart : public QObject {
    Q_OBJECT
  private slots:
    void bindingAndUnbinding();
    void ownedSeriesAndChartDestruction();
    void coalescedRedraw();
    void largeSeriesLooksLikeAllItsPoints();
    void destroyedSeriesIsDropped();
    void axisLimitsThroughIChart();
    void limitsAndArrays();
    void resetViewFitsData();
    void rightAxisScalesItsOwnSeries();
    void seriesLookAndLegend();
    void mouseToAxesRoundTrip();
    void rubberBandZoomAndUnzoom();
    void panAndRightClick();
    void wheelZoom();
    void hintReachesParents();
    void clipboardBitmapAndSvg();
    void printsToPdf();
    void drawsARealPattern();
    void contextMenuAndViewCommands();
    void doubleClickResetsTheZoom();
    void readOutFollowsAZoom();
    void legendStandsBesideThePlot();
    void savesPicturesByExtension();
    void savePictureDialog();
    void shadedRangeAndTextLabels();
    void tickLabelsTellTheTicksApart();
};

void TestChart::bindingAndUnbinding() {
    TKVChart chart;
    rp::TKV_Series a("a"), b("b");
    chart.AddSeries(&a);
    chart.AddSeries(&b);
    QCOMPARE(chart.SeriesCount(), 2);
    QCOMPARE(chart.Series(0), &a);
    QCOMPARE(chart.Series(1), &b);
    QCOMPARE(chart.Series(2), nullptr);
    QCOMPARE(a.ParentChart(), static_cast<rp::IChart*>(&chart));
    QVERIFY(TKVChartProbe::Graph(chart, &a) != nullptr);
    QCOMPARE(TKVChartProbe::Plot(chart)->graphCount(), 2);

    chart.AddSeries(&a);  // binding again keeps one graph
    QCOMPARE(chart.SeriesCount(), 2);
    QCOMPARE(TKVChartProbe::Plot(chart)->graphCount(), 2);

    chart.RemoveSeries(&a);
    QCOMPARE(chart.SeriesCount(), 1);
    QCOMPARE(chart.Series(0), &b);
    QCOMPARE(a.ParentChart(), nullptr);
    QCOMPARE(TKVChartProbe::Plot(chart)->graphCount(), 1);
    QVERIFY(!chart.HasSeries(&a));
    // The chart no longer listens: changes of the removed series refresh nothing.
    QCoreApplication::processEvents();
    const int refreshes = chart.DataRefreshCount();
    a.AddXY(1, 1);
    QCoreApplication::processEvents();
    QCOMPARE(chart.DataRefreshCount(), refreshes);

    // A series taken by a second chart leaves the first one.
    TKVChart other;
    other.AddSeries(&b);
    QCOMPARE(chart.SeriesCount(), 0);
    QCOMPARE(other.SeriesCount(), 1);
    QCOMPARE(b.ParentChart(), static_cast<rp::IChart*>(&other));
}

void TestChart::ownedSeriesAndChartDestruction() {
    rp::TKV_GetXYforSeries array;
    rp::TKV_Series external("external");
    {
        TKVChart chart;
        rp::TKV_Series* owned = chart.CreateSeries("Data", 0x00FF00, rp::SeriesStyle::Points);
        QCOMPARE(owned->Title, std::string("Data"));
        QCOMPARE(owned->Color, 0x00FF00u);
        QCOMPARE(owned->ParentChart(), static_cast<rp::IChart*>(&chart));
        array.SetSeries(owned);
        array.AddXY(1, 2);
        QCOMPARE(array.GetChartXMax(), chart.BottomMax());
        chart.AddSeries(&external);
    }
    // The owned series died with the chart and the array forgot it; the external one lives on
    // without a chart.
    QCOMPARE(array.Series(), nullptr);
    QCOMPARE(array.Count(), 0);
    QCOMPARE(external.ParentChart(), nullptr);

    // Removing an owned series deletes it, and its arrays are told.
    TKVChart chart;
    array.SetSeries(chart.CreateSeries("x", 0));
    chart.RemoveSeries(array.Series());
    QCOMPARE(array.Series(), nullptr);
    QCOMPARE(chart.SeriesCount(), 0);
}

void TestChart::coalescedRedraw() {
    auto chart = ShownChart();
    rp::TKV_Series a, b;
    FillLine(b, 10, 0, 1, 0, 1);
    chart->AddSeries(&a);
    chart->AddSeries(&b);
    QCoreApplication::processEvents();
    const int refreshes = chart->DataRefreshCount();
    const int replots = chart->ReplotCount();

    FillLine(a, 5000, 10, 0.01, 5, 0.5);
    QCOMPARE(chart->DataRefreshCount(), refreshes);  // nothing drawn inside the loop
    QCoreApplication::processEvents();
    QCOMPARE(chart->DataRefreshCount(), refreshes + 1);  // only `a` changed: one copy
    QCOMPARE(chart->ReplotCount(), replots + 1);
    // The graph draws the envelope of the 5000 points at this view: at most five points per
    // pixel column, from the first point to the last.
    const QCPGraph* g = TKVChartProbe::Graph(*chart, &a);
    const int columns = chart->PlotRect().width();
    QVERIFY2(g->data()->size() <= 5 * columns + 2, qPrintable(QString::number(g->data()->size())));
    QCOMPARE(g->data()->at(0)->key, a.X(0));
    QCOMPARE(g->data()->at(g->data()->size() - 1)->key, a.X(4999));

    // Nothing changed: no copy and no redraw.
    QCoreApplication::processEvents();
    QCOMPARE(chart->DataRefreshCount(), refreshes + 1);
    QCOMPARE(chart->ReplotCount(), replots + 1);

    // Repaint (the array's Refresh) copies and draws at once.
    a.SetY(0, 42);
    chart->Repaint();
    QCOMPARE(TKVChartProbe::Graph(*chart, &a)->data()->at(0)->value, 42.0);
    QCOMPARE(chart->ReplotCount(), replots + 2);
    QCoreApplication::processEvents();
    QCOMPARE(chart->ReplotCount(), replots + 2);  // the pending redraw was taken by Repaint

    // A series whose order a SetX broke is still drawn, sorted by the graph.
    a.SetX(0, 1000);
    QCoreApplication::processEvents();
    QCOMPARE(g->data()->at(0)->key, a.X(1));
    QCOMPARE(g->data()->at(g->data()->size() - 1)->key, 1000.0);
}

// A long series is drawn from its envelope at the view; the picture must be the one of all
// its points, drawn by QCustomPlot itself: lines, marks, both, and after a zoom.
void TestChart::largeSeriesLooksLikeAllItsPoints() {
    const rp::SeriesStyle styles[] = {rp::SeriesStyle::Line, rp::SeriesStyle::Points,
                                      rp::SeriesStyle::LinePoints};
    for (rp::SeriesStyle style : styles) {
        for (bool zoomed : {false, true}) {
            auto chart = ShownChart();
            rp::TKV_Series s("s");
            s.Style = style;
            s.PointSize = 2;
            std::vector<double> x, y;
            const int n = 60000;
            for (int i = 0; i < n; ++i) {
                x.push_back(10 + 100.0 * i / n);
                const double noise = 6 * std::sin(i * 12.9898) * std::sin(i * 78.233);
                y.push_back(50 + 800 * std::exp(-std::pow((x.back() - 47.3) / 0.4, 2)) + noise +
                            (i % 4999 == 17 ? 300 : 0));
            }
            s.Assign(x, y);
            chart->AddSeries(&s);
            if (zoomed) chart->SetBottomRange(40.05, 55.3);
            chart->Repaint();
            const QImage envelope = chart->grab().toImage();

            QCPGraph* g = TKVChartProbe::Graph(*chart, &s);
            QVERIFY(g->data()->size() < n / 4);
            QCPGraph* all = TKVChartProbe::Plot(*chart)->addGraph(g->keyAxis(), g->valueAxis());
            all->setPen(g->pen());
            all->setLineStyle(g->lineStyle());
            all->setScatterStyle(g->scatterStyle());
            all->setAdaptiveSampling(false);
            all->setData(QVector<double>(x.begin(), x.end()), QVector<double>(y.begin(), y.end()),
                         true);
            g->setVisible(false);
            TKVChartProbe::Plot(*chart)->replot(QCustomPlot::rpImmediateRefresh);
            const QImage reference = chart->grab().toImage();

            // Every clearly painted pixel of one picture has a painted pixel next to it in the
            // other (antialiased edges may differ in shade, nothing may be missing or moved).
            auto strong = [](QColor c) { return c.red() > 200 && c.green() < 90; };
            auto some = [](QColor c) { return c.red() > 150 && c.green() < 200; };
            auto unmatched = [&](const QImage& a, const QImage& b) {
                int count = 0;
                for (int j = 1; j + 1 < a.height(); ++j)
                    for (int i = 1; i + 1 < a.width(); ++i) {
                        if (!strong(a.pixelColor(i, j))) continue;
                        bool near = false;
                        for (int dj = -1; dj <= 1 && !near; ++dj)
                            for (int di = -1; di <= 1 && !near; ++di)
                                near = some(b.pixelColor(i + di, j + dj));
                        if (!near) ++count;
                    }
                return count;
            };
            const int missing = unmatched(reference, envelope),
                      extra = unmatched(envelope, reference);
            QVERIFY2(missing == 0 && extra == 0,
                     qPrintable(QString("style %1%2: %3 pixels missing, %4 extra")
                                    .arg(static_cast<int>(style))
                                    .arg(zoomed ? " zoomed" : "")
                                    .arg(missing)
                                    .arg(extra)));
        }
    }
}

void TestChart::destroyedSeriesIsDropped() {
    auto chart = ShownChart();
    auto s = std::make_unique<rp::TKV_Series>("gone");
    rp::TKV_Series kept("kept");
    FillLine(*s, 100, 0, 1, 0, 1);
    chart->AddSeries(s.get());
    chart->AddSeries(&kept);
    QCoreApplication::processEvents();
    s.reset();
    QCOMPARE(chart->SeriesCount(), 1);
    QCOMPARE(chart->Series(0), &kept);
    QCOMPARE(TKVChartProbe::Plot(*chart)->graphCount(), 1);
    // The pending redraw and later reads run on what is left.
    QCoreApplication::processEvents();
    chart->Repaint();
    kept.AddXY(5, 5);
    QVERIFY(chart->BottomMin() < 5 && chart->BottomMax() > 5);
}

void TestChart::axisLimitsThroughIChart() {
    auto chart = ShownChart();
    rp::IChart& ic = *chart;
    rp::TKV_Series s;
    chart->AddSeries(&s);
    FillLine(s, 101, 20, 0.5, 0, 10);  // X 20..70, Y 0..1000
    QVERIFY(chart->IsAutoScaled());

    ic.SetBottomMin(30);
    ic.SetBottomMax(40);
    ic.SetLeftMin(-5);
    ic.SetLeftMax(5);
    QCOMPARE(ic.BottomMin(), 30.0);
    QCOMPARE(ic.BottomMax(), 40.0);
    QCOMPARE(ic.LeftMin(), -5.0);
    QCOMPARE(ic.LeftMax(), 5.0);
    QCOMPARE(TKVChartProbe::Plot(*chart)->xAxis->range().lower, 30.0);
    QCOMPARE(TKVChartProbe::Plot(*chart)->yAxis->range().upper, 5.0);
    QVERIFY(!chart->IsAutoScaled());

    // Limits set by a window stay while points come in.
    s.AddXY(100, 5000);
    QCoreApplication::processEvents();
    QCOMPARE(ic.BottomMax(), 40.0);
    QCOMPARE(ic.LeftMax(), 5.0);

    // One end set, the other follows the data.
    chart->ResetView();
    ic.SetLeftMin(0);
    s.AddXY(101, 8000);
    QCOMPARE(ic.LeftMin(), 0.0);
    QVERIFY(ic.LeftMax() >= 8000);

    // Setting a minimum above the current maximum, then the maximum: the pair is what was set.
    ic.SetBottomMin(500);
    QCOMPARE(ic.BottomMin(), 500.0);
    ic.SetBottomMax(600);
    QCOMPARE(ic.BottomMin(), 500.0);
    QCOMPARE(ic.BottomMax(), 600.0);
    QCOMPARE(TKVChartProbe::Plot(*chart)->xAxis->range().lower, 500.0);
    QCOMPARE(TKVChartProbe::Plot(*chart)->xAxis->range().upper, 600.0);

    // Repaint draws at once.
    const int replots = chart->ReplotCount();
    ic.Repaint();
    QCOMPARE(chart->ReplotCount(), replots + 1);
}

void TestChart::limitsAndArrays() {
    // An array bound to a chart series reads the chart's range at once, even for points added
    // a moment ago (before any redraw), and copies the shown range through AddChartRange.
    TKVChart chart;
    rp::TKV_GetXYforSeries src;
    src.SetSeries(chart.CreateSeries("src", 0xFF0000));
    src.SetLink_Chart(&chart);
    for (int i = 0; i <= 100; ++i) src.AddXY(i, i * i);
    QVERIFY(src.GetChartXMin() <= 0 && src.GetChartXMax() >= 100);
    QVERIFY(src.GetChartYMax() >= 10000);

    src.SetChartXMin(10);
    src.SetChartXMax(20);
    QCOMPARE(chart.BottomMin(), 10.0);
    QCOMPARE(chart.BottomMax(), 20.0);
    rp::TKV_GetXYBuffer dest;
    dest.AddChartRange(src);
    QCOMPARE(dest.Count(), 11);
    QCOMPARE(dest.FirstX(), 10.0);
    QCOMPARE(dest.LastX(), 20.0);

    const int replots = chart.ReplotCount();
    src.Refresh();
    QCOMPARE(chart.ReplotCount(), replots + 1);
}

void TestChart::resetViewFitsData() {
    auto chart = ShownChart();
    rp::TKV_Series s, hidden;
    FillLine(s, 401, 10, 0.1, 100, 2);  // X 10..50, Y 100..900
    FillLine(hidden, 10, -1000, 1, -1e6, 1);
    hidden.Visible = false;
    chart->AddSeries(&s);
    chart->AddSeries(&hidden);
    chart->SetBottomRange(20, 25);
    chart->SetLeftRange(0, 1);

    chart->ResetView();
    QVERIFY(chart->IsAutoScaled());
    const double bmin = chart->BottomMin(), bmax = chart->BottomMax();
    const double lmin = chart->LeftMin(), lmax = chart->LeftMax();
    // Everything visible is inside, with no more than a small margin; the hidden series is
    // left out of the fit.
    QVERIFY(bmin <= 10 && bmax >= 50);
    QVERIFY((50 - 10) / (bmax - bmin) > 0.95);
    QVERIFY(lmin <= 100 && lmax >= 900);
    QVERIFY((900 - 100) / (lmax - lmin) > 0.85);
    QCOMPARE(TKVChartProbe::Plot(*chart)->xAxis->range().lower, bmin);
    QCOMPARE(TKVChartProbe::Plot(*chart)->yAxis->range().upper, lmax);

    // The reset-view command does the same after a zoom.
    chart->SetBottomRange(20, 25);
    chart->Commands()->ResetView->trigger();
    QCOMPARE(chart->BottomMin(), bmin);
    QCOMPARE(chart->BottomMax(), bmax);

    // Degenerate data: one point, or all ordinates equal, still give a usable range.
    rp::TKV_Series flat;
    TKVChart other;
    other.AddSeries(&flat);
    flat.AddXY(5, 7);
    QVERIFY(other.BottomMin() < 5 && other.BottomMax() > 5);
    QVERIFY(other.LeftMin() < 7 && other.LeftMax() > 7);
    flat.AddXY(6, 7);
    flat.AddXY(7, std::nan(""));  // a gap in the line, left out of the fit
    QVERIFY(other.LeftMin() < 7 && other.LeftMax() > 7);
    QVERIFY(std::isfinite(other.LeftMax()));
}

void TestChart::rightAxisScalesItsOwnSeries() {
    auto chart = ShownChart();
    rp::TKV_Series data, residual;
    FillLine(data, 100, 20, 0.5, 0, 100);        // Y up to 9900
    FillLine(residual, 100, 20, 0.5, -3, 0.06);  // Y -3..2.94
    chart->AddSeries(&data);
    chart->AddSeries(&residual, TChartValueAxis::Right);
    chart->Repaint();
    QVERIFY(chart->RightAxisInUse());
    QVERIFY(TKVChartProbe::Plot(*chart)->yAxis2->tickLabels());
    QVERIFY(chart->RightMin() <= -3 && chart->RightMax() >= 2.94 && chart->RightMax() < 10);
    QVERIFY(chart->LeftMax() >= 9900);
    QVERIFY(chart->LeftMin() > -1000);  // the residual does not stretch the left axis

    // Converting with the right axis uses its own scale.
    const QPointF px = chart->AxesToPixel(QPointF(30, 1.5), TChartValueAxis::Right);
    const QPointF back = chart->PixelToAxes(px, TChartValueAxis::Right);
    QVERIFY(std::fabs(back.y() - 1.5) < 1e-9);

    // Moving it back to the left axis hides the right one.
    chart->AddSeries(&residual, TChartValueAxis::Left);
    chart->Repaint();
    QVERIFY(!chart->RightAxisInUse());
    QVERIFY(!TKVChartProbe::Plot(*chart)->yAxis2->tickLabels());
    QVERIFY(chart->LeftMin() <= -3);
}

void TestChart::seriesLookAndLegend() {
    TKVChart chart;
    rp::TKV_Series line("Линия"), marks("marks"), untitled;
    line.Color = 0xFF00FF;
    line.LineWidth = 2;
    marks.Style = rp::SeriesStyle::Points;
    marks.ShowInLegend = false;
    untitled.Style = rp::SeriesStyle::LinePoints;
    chart.AddSeries(&line);
    chart.AddSeries(&marks);
    chart.AddSeries(&untitled);
    chart.Repaint();
    QCPGraph* g = TKVChartProbe::Graph(chart, &line);
    QCOMPARE(g->pen().color(), QColor(255, 0, 255));
    QCOMPARE(g->pen().widthF(), 2.0);
    QCOMPARE(g->lineStyle(), QCPGraph::lsLine);
    QVERIFY(g->scatterStyle().isNone());
    QCOMPARE(TKVChartProbe::Graph(chart, &marks)->lineStyle(), QCPGraph::lsNone);
    QVERIFY(!TKVChartProbe::Graph(chart, &marks)->scatterStyle().isNone());
    QCOMPARE(TKVChartProbe::Graph(chart, &untitled)->lineStyle(), QCPGraph::lsLine);
    QVERIFY(!TKVChartProbe::Graph(chart, &untitled)->scatterStyle().isNone());

    // Only titled, visible series marked for the legend are listed.
    QCOMPARE(TKVChartProbe::Plot(chart)->legend->itemCount(), 1);
    QVERIFY(TKVChartProbe::Plot(chart)->legend->visible());
    line.Visible = false;
    line.NotifyChanged();
    chart.Repaint();
    QVERIFY(!g->visible());
    QCOMPARE(TKVChartProbe::Plot(chart)->legend->itemCount(), 0);
    QVERIFY(!TKVChartProbe::Plot(chart)->legend->visible());
    line.Visible = true;
    chart.SetLegendVisible(false);
    chart.Repaint();
    QVERIFY(!TKVChartProbe::Plot(chart)->legend->visible());

    chart.SetTitle("Заголовок");
    chart.SetTitle("");  // no empty title line left behind
    chart.SetTitle("Второй");
    QCOMPARE(chart.Title(), QString("Второй"));
    QCOMPARE(TKVChartProbe::Plot(chart)->plotLayout()->rowCount(), 2);
    chart.SetTitle("");
    QCOMPARE(TKVChartProbe::Plot(chart)->plotLayout()->rowCount(), 1);
}

void TestChart::mouseToAxesRoundTrip() {
    auto chart = ShownChart();
    rp::TKV_Series s;
    chart->AddSeries(&s);
    chart->SetBottomRange(10, 90);
    chart->SetLeftRange(-50, 150);
    chart->Repaint();

    const QRect plot = chart->PlotRect();
    QVERIFY(plot.width() > 300 && plot.height() > 200);
    QVERIFY(chart->rect().contains(plot));
    QVERIFY(chart->InPlotRect(plot.center()));
    QVERIFY(!chart->InPlotRect(QPointF(2, 2)));

    // Corners of the plotting rectangle are the axis limits.
    QPointF tl = chart->PixelToAxes(QPointF(plot.left(), plot.top()));
    QVERIFY(std::fabs(tl.x() - 10) < 0.5 && std::fabs(tl.y() - 150) < 1.5);

    for (QPointF v : {QPointF(10, -50), QPointF(33.3, 12.5), QPointF(90, 150)}) {
        const QPointF back = chart->PixelToAxes(chart->AxesToPixel(v));
        QVERIFY(std::fabs(back.x() - v.x()) < 1e-9);
        QVERIFY(std::fabs(back.y() - v.y()) < 1e-9);
    }

    // Exporting at another size leaves the conversion as it was.
    const QPointF before = chart->AxesToPixel(QPointF(50, 50));
    chart->Export().ToImage(QSize(1000, 300));
    QCOMPARE(chart->AxesToPixel(QPointF(50, 50)), before);

    // The move signal carries the same axis values.
    QSignalSpy moves(chart.get(), &TKVChart::ChartMouseMove);
    const QPoint at = chart->AxesToPixel(QPointF(50, 50)).toPoint();
    QTest::mouseMove(chart->Canvas(), at);
    QVERIFY(!moves.isEmpty());
    const auto m = moves.last().at(0).value<TChartMouse>();
    QVERIFY(m.inPlot);
    QVERIFY(std::fabs(m.x - 50) < 0.5 && std::fabs(m.y - 50) < 1.5);
    QCOMPARE(m.pos, QPointF(at));
}

void TestChart::rubberBandZoomAndUnzoom() {
    auto chart = ShownChart();
    rp::TKV_Series s;
    FillLine(s, 101, 0, 1, 0, 1);
    chart->AddSeries(&s);
    chart->Repaint();
    const double fullMin = chart->BottomMin(), fullMax = chart->BottomMax();
    QWidget* plot = chart->Canvas();

    QSignalSpy releases(chart.get(), &TKVChart::ChartMouseRelease);
    const QPoint p1 = chart->AxesToPixel(QPointF(20, 60)).toPoint();
    const QPoint p2 = chart->AxesToPixel(QPointF(40, 30)).toPoint();
    QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, p1);
    QTest::mouseMove(plot, (p1 + p2) / 2);
    QTest::mouseMove(plot, p2);
    QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, p2);
    QVERIFY(std::fabs(chart->BottomMin() - 20) < 0.5);
    QVERIFY(std::fabs(chart->BottomMax() - 40) < 0.5);
    QVERIFY(std::fabs(chart->LeftMin() - 30) < 1);
    QVERIFY(std::fabs(chart->LeftMax() - 60) < 1);
    QVERIFY(!chart->IsAutoScaled());
    QVERIFY(releases.last().at(0).value<TChartMouse>().dragged);

    // Dragging to the left undoes the zoom.
    const QPoint q1 = chart->AxesToPixel(QPointF(35, 50)).toPoint();
    const QPoint q2 = q1 - QPoint(60, 20);
    QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, q1);
    QTest::mouseMove(plot, q2);
    QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, q2);
    QCOMPARE(chart->BottomMin(), fullMin);
    QCOMPARE(chart->BottomMax(), fullMax);
    QVERIFY(chart->IsAutoScaled());

    // A click is no drag and changes nothing; with the rubber band off a drag does nothing.
    QTest::mouseClick(plot, Qt::LeftButton, Qt::NoModifier, p1);
    QVERIFY(!releases.last().at(0).value<TChartMouse>().dragged);
    chart->Navigation().SetRubberBandEnabled(false);
    QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, p1);
    QTest::mouseMove(plot, p2);
    QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, p2);
    QCOMPARE(chart->BottomMin(), fullMin);
    QVERIFY(!releases.last().at(0).value<TChartMouse>().dragged);
}

void TestChart::panAndRightClick() {
    auto chart = ShownChart();
    rp::TKV_Series s;
    FillLine(s, 101, 0, 1, 0, 1);
    chart->AddSeries(&s);
    chart->SetBottomRange(0, 100);
    chart->SetLeftRange(0, 100);
    chart->Repaint();
    QWidget* plot = chart->Canvas();
    QSignalSpy presses(chart.get(), &TKVChart::ChartMousePress);
    QSignalSpy releases(chart.get(), &TKVChart::ChartMouseRelease);
    QSignalSpy doubles(chart.get(), &TKVChart::ChartMouseDoubleClick);

    // Right drag by 10 units to the right moves the view 10 units to the left.
    const QPoint from = chart->AxesToPixel(QPointF(50, 50)).toPoint();
    const QPoint to = chart->AxesToPixel(QPointF(60, 50)).toPoint();
    QTest::mousePress(plot, Qt::RightButton, Qt::NoModifier, from);
    QTest::mouseMove(plot, from + QPoint(2, 0));
    QTest::mouseMove(plot, to);
    QTest::mouseRelease(plot, Qt::RightButton, Qt::NoModifier, to);
    QVERIFY(std::fabs(chart->BottomMin() + 10) < 0.5);
    QVERIFY(std::fabs(chart->BottomMax() - 90) < 0.5);
    QVERIFY(std::fabs(chart->LeftMin()) < 0.5);
    TChartMouse r = releases.last().at(0).value<TChartMouse>();
    QCOMPARE(r.button, Qt::RightButton);
    QVERIFY(r.dragged);

    // A right click stays a click for the window.
    QTest::mouseClick(plot, Qt::RightButton, Qt::ControlModifier, from);
    r = releases.last().at(0).value<TChartMouse>();
    QVERIFY(!r.dragged);
    QCOMPARE(r.button, Qt::RightButton);
    QCOMPARE(r.modifiers, Qt::KeyboardModifiers(Qt::ControlModifier));
    const TChartMouse p = presses.last().at(0).value<TChartMouse>();
    QCOMPARE(p.button, Qt::RightButton);
    QVERIFY(std::fabs(p.x - chart->PixelToAxes(from).x()) < 1e-9);

    QTest::mouseDClick(plot, Qt::LeftButton, Qt::NoModifier, from);
    QCOMPARE(doubles.size(), 1);
    const TChartMouse d = doubles.last().at(0).value<TChartMouse>();
    QCOMPARE(d.button, Qt::LeftButton);
    QVERIFY(d.inPlot);
}

void TestChart::wheelZoom() {
    auto chart = ShownChart();
    chart->SetBottomRange(0, 100);
    chart->SetLeftRange(0, 100);
    chart->Repaint();
    QWidget* plot = chart->Canvas();
    auto wheel = [&](QPointF pos, int delta, Qt::KeyboardModifiers mods) {
        QWheelEvent e(pos, plot->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot, &e);
    };
    // Zooming in about the cursor keeps the value under it in place.
    const QPointF at = chart->AxesToPixel(QPointF(25, 75)) - QPointF(chart->Canvas()->pos());
    wheel(at, 120, Qt::NoModifier);
    QVERIFY(chart->BottomMax() - chart->BottomMin() < 90);
    QVERIFY(chart->LeftMax() - chart->LeftMin() < 90);
    QVERIFY(std::fabs(chart->PixelToAxes(at).x() - 25) < 1e-6);

    // Shift: only the bottom axis.
    const double leftSpan = chart->LeftMax() - chart->LeftMin();
    const double bottomSpan = chart->BottomMax() - chart->BottomMin();
    wheel(at, -240, Qt::ShiftModifier);
    QVERIFY(chart->BottomMax() - chart->BottomMin() > bottomSpan);
    QCOMPARE(chart->LeftMax() - chart->LeftMin(), leftSpan);

    chart->Navigation().SetWheelZoomEnabled(false);
    const double span = chart->BottomMax() - chart->BottomMin();
    wheel(at, 120, Qt::NoModifier);
    QCOMPARE(chart->BottomMax() - chart->BottomMin(), span);
}

void TestChart::hintReachesParents() {
    TipCatcher parent;
    auto* chart = new TKVChart(&parent);
    QSignalSpy hints(chart, &TKVChart::HintChanged);
    chart->SetHint("|  N=5  X=1,0000");
    chart->SetHint("|  N=5  X=1,0000");
    QCOMPARE(hints.size(), 1);  // emitted on change
    QCOMPARE(hints.at(0).at(0).toString(), QString("|  N=5  X=1,0000"));
    QCOMPARE(chart->Hint(), QString("|  N=5  X=1,0000"));
    QCOMPARE(parent.tips, QStringList({"  N=5  X=1,0000", "  N=5  X=1,0000"}));

    // The part after the first bar is the long hint; without a bar both parts are the text.
    const struct {
        const char *hint, *shortPart, *longPart;
    } cases[] = {
        {"", "", ""},
        {"|long", "", "long"},
        {"short|long|more", "short", "long|more"},
        {"(X=1, Y=2)  N=3", "(X=1, Y=2)  N=3", "(X=1, Y=2)  N=3"},
    };
    for (const auto& c : cases) {
        QCOMPARE(TKVChart::ShortHint(c.hint), QString(c.shortPart));
        QCOMPARE(TKVChart::LongHint(c.hint), QString(c.longPart));
    }
}

void TestChart::clipboardBitmapAndSvg() {
    auto chart = ShownChart(QSize(500, 320));
    rp::TKV_Series s("Профиль");
    FillLine(s, 50, 20, 1, 10, 3);
    chart->AddSeries(&s);
    chart->SetTitle("Копия");
    chart->Repaint();

    QApplication::clipboard()->clear();
    chart->Commands()->CopyBitmap->trigger();
    const QImage image = QApplication::clipboard()->image();
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), TKVChartProbe::Plot(*chart)->size());

    for (QAction* vector : {chart->Commands()->CopyWmf, chart->Commands()->CopyEmf}) {
        QApplication::clipboard()->clear();
        vector->trigger();
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        QVERIFY(mime && mime->hasFormat("image/svg+xml"));
        const QByteArray svg = mime->data("image/svg+xml");
        QVERIFY(svg.contains("<svg"));
        QVERIFY(svg.contains("Копия"));  // the title is drawn as text
        QVERIFY(svg.contains("<path") || svg.contains("<polyline"));
    }

    // Every command is ready for menus and tool bars.
    rpgui::TChartCommands* c = chart->Commands();
    for (QAction* a :
         {c->CopyBitmap, c->CopyWmf, c->CopyEmf, c->PrintPreview, c->Print, c->ResetView}) {
        QVERIFY(!a->text().isEmpty());
        QVERIFY(!a->icon().isNull());
    }
    QCOMPARE(c->CopyBitmap->text(), QString("График в Clipboard в формате BMP"));
    QCOMPARE(c->PrintPreview->text(), QString("Печать графика"));
    QCOMPARE(chart->Commands(), c);
}

void TestChart::printsToPdf() {
    auto chart = ShownChart();
    rp::TKV_Series s;
    FillLine(s, 1000, 0, 0.1, 0, 1);
    chart->AddSeries(&s);
    QTemporaryDir dir;
    const QString path = dir.filePath("chart.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    chart->Export().Print(&printer);
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.size() > 1000);
    QVERIFY(pdf.read(5) == "%PDF-");
}

void TestChart::drawsARealPattern() {
    // A powder pattern drawn like a data window shows it; the line must reach the picture.
    std::vector<double> x, y;
    const QString sample = "/usr/share/fityk/samples/nacl01.dat";
    if (!ReadTwoColumns(sample, x, y)) QSKIP("the fityk sample pattern is not installed");
    auto chart = ShownChart(QSize(900, 520));
    chart->SetTitle("nacl01.dat");
    chart->SetBottomTitle("2θ, град");
    chart->SetLeftTitle("Интенсивность");
    rp::TKV_Series* data = chart->CreateSeries("Массив данных", 0xFF0000);
    data->Assign(x, y);
    rp::TKV_Series* mark = chart->CreateSeries("left", 0xFFFF00, rp::SeriesStyle::Points);
    mark->ShowInLegend = false;
    mark->AddXY(x[x.size() / 3], y[y.size() / 3]);
    rp::TKV_Series* fon = chart->CreateSeries("Фон", 0xFF00FF);
    fon->AddXY(x.front(), 20);
    fon->AddXY(x.back(), 20);
    chart->Repaint();
    QVERIFY(chart->BottomMin() <= x.front() && chart->BottomMax() >= x.back());

    const QImage image = chart->grab().toImage();
    if (const QString shots = qEnvironmentVariable("RPROFILE_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        image.save(QDir(shots).filePath("chart_pattern.png"));
    }
    int red = 0;
    for (int j = 0; j < image.height(); ++j)
        for (int i = 0; i < image.width(); ++i) {
            const QColor c = image.pixelColor(i, j);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++red;
        }
    QVERIFY2(red > 500, qPrintable(QString("red pixels: %1").arg(red)));
}

namespace {

QAction* MenuAction(TKVChart& chart, const char* name) {
    return chart.ContextMenu()->findChild<QAction*>(QString::fromLatin1(name));
}

void Drag(QWidget* plot, QPoint from, QPoint to) {
    QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(plot, (from + to) / 2);
    QTest::mouseMove(plot, to);
    QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, to);
}

}  // namespace

void TestChart::contextMenuAndViewCommands() {
    auto chart = ShownChart();
    rp::TKV_Series s;
    for (int i = 0; i <= 100; ++i) s.AddXY(i, i < 50 ? i : 1000);  // a step at x = 50
    chart->AddSeries(&s);
    chart->Repaint();
    QWidget* plot = chart->Canvas();
    const QPoint at = chart->AxesToPixel(QPointF(30, 500)).toPoint();

    // A right click opens the menu; a right drag (pan) does not.
    QTest::mouseClick(plot, Qt::RightButton, Qt::NoModifier, at);
    QMenu* menu = chart->ContextMenu();
    QVERIFY(menu->isVisible());
    menu->hide();
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text();
    QCOMPARE(texts,
             QStringList({"Исходный масштаб", "Увеличение только по X", "Вписать по Y",
                          "Копировать как рисунок", "Копировать как SVG", "Сохранить как PNG...",
                          "Сохранить как SVG...", "Сохранить как PDF..."}));
    QTest::mousePress(plot, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseMove(plot, at + QPoint(40, 0));
    QTest::mouseRelease(plot, Qt::RightButton, Qt::NoModifier, at + QPoint(40, 0));
    QVERIFY(!menu->isVisible());

    // A window that takes right clicks leaves the menu to Shift+right click.
    chart->SetRightClickTaken(true);
    QTest::mouseClick(plot, Qt::RightButton, Qt::NoModifier, at);
    QVERIFY(!menu->isVisible());
    QTest::mouseClick(plot, Qt::RightButton, Qt::ShiftModifier, at);
    QVERIFY(menu->isVisible());
    menu->hide();
    chart->SetRightClickTaken(false);

    // Zoom X only: the drag keeps the value axis; "Вписать по Y" then fits what is shown.
    chart->ResetView();
    const double lmin = chart->LeftMin(), lmax = chart->LeftMax();
    MenuAction(*chart, "ChartZoomXOnly")->trigger();
    QVERIFY(chart->Navigation().ZoomXOnly());
    Drag(plot, chart->AxesToPixel(QPointF(10, 600)).toPoint(),
         chart->AxesToPixel(QPointF(40, 550)).toPoint());
    QVERIFY(std::fabs(chart->BottomMin() - 10) < 0.5 && std::fabs(chart->BottomMax() - 40) < 0.5);
    QCOMPARE(chart->LeftMin(), lmin);
    QCOMPARE(chart->LeftMax(), lmax);
    MenuAction(*chart, "ChartAutoscaleY")->trigger();
    QVERIFY(chart->LeftMin() < 11 && chart->LeftMin() > 5);  // the points 11..39 with a margin
    QVERIFY(chart->LeftMax() > 39 && chart->LeftMax() < 45);
    QCOMPARE(chart->BottomMin(), chart->BottomMin());
    MenuAction(*chart, "ChartResetView")->trigger();
    QVERIFY(chart->IsAutoScaled());
    QVERIFY(chart->LeftMax() >= 1000);

    // Copying from the menu needs no window command.
    QApplication::clipboard()->clear();
    MenuAction(*chart, "ChartCopySvg")->trigger();
    QVERIFY(QApplication::clipboard()->mimeData()->hasFormat("image/svg+xml"));
    MenuAction(*chart, "ChartCopyBitmap")->trigger();
    QVERIFY(!QApplication::clipboard()->image().isNull());
}

void TestChart::doubleClickResetsTheZoom() {
    auto chart = ShownChart();
    rp::TKV_Series s;
    FillLine(s, 101, 0, 1, 0, 1);
    chart->AddSeries(&s);
    const QPoint at = chart->PlotRect().center();
    chart->SetBottomRange(20, 30);
    QTest::mouseDClick(chart->Canvas(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(chart->IsAutoScaled());
    QVERIFY(chart->BottomMin() <= 0 && chart->BottomMax() >= 100);

    // A window that uses double clicks keeps the zoom.
    chart->Navigation().SetDoubleClickResetsView(false);
    chart->SetBottomRange(20, 30);
    QTest::mouseDClick(chart->Canvas(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(chart->BottomMin(), 20.0);
}

void TestChart::readOutFollowsAZoom() {
    auto chart = ShownChart();
    chart->SetBottomRange(0, 100);
    chart->SetLeftRange(0, 100);
    chart->Repaint();
    QSignalSpy moves(chart.get(), &TKVChart::ChartMouseMove);
    const QPoint at = chart->AxesToPixel(QPointF(50, 50)).toPoint();
    QMouseEvent move(QEvent::MouseMove, QPointF(at), chart->Canvas()->mapToGlobal(QPointF(at)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart->Canvas(), &move);
    QVERIFY(!moves.isEmpty());
    const int before = int(moves.size());
    // The view changes under a cursor that stays: the read-out comes again with the value
    // now under it.
    chart->SetBottomRange(200, 300);
    QTRY_COMPARE(moves.size(), before + 1);
    const auto m = moves.last().at(0).value<TChartMouse>();
    QVERIFY(std::fabs(m.x - 250) < 0.5);
    QCOMPARE(m.pos, QPointF(at));
    // Once the cursor has left, a zoom sends nothing.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(chart->Canvas(), &leave);
    chart->SetBottomRange(0, 10);
    QCoreApplication::processEvents();
    QCOMPARE(moves.size(), before + 1);
}

void TestChart::legendStandsBesideThePlot() {
    auto chart = ShownChart();
    rp::TKV_Series a("Исходный"), b("Расчёт"), hidden("скрытый");
    hidden.ShowInLegend = false;
    FillLine(a, 50, 0, 1, 0, 1);
    chart->AddSeries(&a);
    chart->AddSeries(&b);
    chart->AddSeries(&hidden);
    chart->SetLegendVisible(false);
    chart->Repaint();
    const QRect without = chart->PlotRect();
    QVERIFY(chart->LegendTexts().isEmpty());

    chart->SetLegendVisible(true);
    chart->Repaint();
    QCOMPARE(chart->LegendTexts(), QStringList({"Исходный", "Расчёт"}));
    QCustomPlot* plot = TKVChartProbe::Plot(*chart);
    const QRect legend = plot->legend->outerRect();
    QVERIFY(legend.width() > 20 && legend.height() > 20);
    QVERIFY(!legend.intersects(plot->axisRect()->rect()));  // never over the data
    QVERIFY(legend.left() >= plot->axisRect()->rect().right());
    QVERIFY(chart->rect().contains(legend));
    QVERIFY(chart->PlotRect().width() < without.width());
    // A legend hidden again gives the width back.
    chart->SetLegendVisible(false);
    chart->Repaint();
    QCOMPARE(chart->PlotRect(), without);
}

void TestChart::savesPicturesByExtension() {
    auto chart = ShownChart(QSize(400, 300));
    rp::TKV_Series s("Профиль");
    FillLine(s, 50, 20, 1, 10, 3);
    chart->AddSeries(&s);
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray magic;
    } cases[] = {{"a.png", "\x89PNG"}, {"b.SVG", "<?xml"}, {"c.pdf", "%PDF-"}};
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        chart->Export().SaveImage(path);
        QFile f(path);
        QVERIFY2(f.open(QIODevice::ReadOnly), c.name);
        QVERIFY2(f.read(c.magic.size()) == c.magic, c.name);
        QVERIFY(f.size() > 500);
    }
    QVERIFY(QImage(dir.filePath("a.png")).size() == chart->Canvas()->size());

    // Another extension, or a folder that does not exist: an error, and nothing is replaced.
    const QString old = dir.filePath("keep.bmp");
    {
        QFile f(old);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    for (const QString& bad : {old, dir.filePath("missing/x.png")}) {
        bool raised = false;
        try {
            chart->Export().SaveImage(bad);
        } catch (const std::exception&) {
            raised = true;
        }
        QVERIFY2(raised, qPrintable(bad));
    }
    QFile f(old);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old"));
}

void TestChart::savePictureDialog() {
    ScriptedPrompts prompts;
    auto chart = ShownChart(QSize(400, 300));
    QTemporaryDir dir;
    // A name typed without extension takes that of the chosen entry.
    prompts.QueueFile(dir.filePath("picture"), 3);
    QVERIFY(MenuAction(*chart, "ChartSavePdf") != nullptr);
    QVERIFY(chart->Export().SavePicture(3));
    QCOMPARE(prompts.CallsOf(ScriptedPrompts::CallKind::SaveFile)[0].file.filterIndex, 3);
    QVERIFY(QFile::exists(dir.filePath("picture.pdf")));
    prompts.QueueFile(dir.filePath("typed.svg"), 1);
    MenuAction(*chart, "ChartSavePng")->trigger();
    QVERIFY(QFile::exists(dir.filePath("typed.svg")));
    prompts.QueueFileCancel();
    QVERIFY(!chart->Export().SavePicture());
    QVERIFY(prompts.Texts().isEmpty());
}

void TestChart::shadedRangeAndTextLabels() {
    auto chart = ShownChart();
    rp::TKV_Series s;
    FillLine(s, 101, 0, 1, 0, 1);
    chart->AddSeries(&s);
    QCustomPlot* plot = TKVChartProbe::Plot(*chart);
    const int items = plot->itemCount();
    chart->SetShadedRange(60, 20);
    chart->SetShadedRange(30, 40);  // moves the one band
    QVERIFY(chart->HasShadedRange());
    QCOMPARE(plot->itemCount(), items + 1);
    chart->Repaint();
    // The band lies under the curve between the two abscissas, full height.
    const QImage image = chart->grab().toImage();
    const QPoint inside = chart->AxesToPixel(QPointF(35, 90)).toPoint();
    const QPoint outside = chart->AxesToPixel(QPointF(70, 10)).toPoint();
    QVERIFY(image.pixelColor(inside).blue() > image.pixelColor(inside).red() + 20);
    QCOMPARE(image.pixelColor(outside), QColor(Qt::white));
    chart->ClearShadedRange();
    QVERIFY(!chart->HasShadedRange());
    QCOMPARE(plot->itemCount(), items);

    chart->AddTextLabel(10, 20, "№1", Qt::AlignBottom | Qt::AlignHCenter, Qt::blue);
    chart->AddTextLabel(50, 60, "№2", Qt::AlignBottom | Qt::AlignLeft, Qt::blue);
    QCOMPARE(chart->TextLabels(), QStringList({"№1", "№2"}));
    chart->ClearTextLabels();
    QVERIFY(chart->TextLabels().isEmpty());
    QCOMPARE(plot->itemCount(), items);
}

// However small the range against its values, neighbouring ticks read differently; ordinary
// ranges keep six significant digits.
void TestChart::tickLabelsTellTheTicksApart() {
    const struct {
        double lower, upper;
    } ranges[] = {{40, 40.0001},   {1e6, 1e6 + 0.5}, {1e-6, 1.0001e-6},
                  {-40.0001, -40}, {0, 900},         {-1037.42, 73315.11}};
    auto chart = ShownChart();
    for (const auto& r : ranges) {
        chart->SetLeftRange(r.lower, r.upper);
        chart->SetBottomRange(r.lower, r.upper);
        chart->Repaint();
        for (bool bottom : {false, true}) {
            const QStringList labels = chart->TickLabels(bottom);
            QVERIFY2(labels.size() >= 3, qPrintable(labels.join(' ')));
            QVERIFY2(QSet<QString>(labels.begin(), labels.end()).size() == labels.size(),
                     qPrintable(labels.join(' ')));
        }
    }
    QCOMPARE(rpgui::TickPrecision(0, 900, 5), 6);
    QCOMPARE(rpgui::TickPrecision(40, 40, 5), 6);  // no span: as before
}

QTEST_MAIN(TestChart)
#include "test_chart.moc"
