// Zoom and pan of a bare plot with the mouse: rubber band (both axes or the bottom one only),
// the way back to the whole view, pans, the wheel over the plot and over each axis, double
// clicks, and the switches of each gesture.
#include <qcustomplot.h>
#include <QTest>
#include <cmath>
#include <memory>

#include "gui/widgets/ChartNavigation.h"

using rpgui::TChartNavigation;

namespace {

struct Range {
    double lo, hi;
};

bool Near(const QCPRange& r, Range want, double tol) {
    return std::fabs(r.lower - want.lo) < tol && std::fabs(r.upper - want.hi) < tol;
}

}  // namespace

class TestChartNavigation : public QObject {
    Q_OBJECT

    std::unique_ptr<QCustomPlot> FPlot;
    std::unique_ptr<TChartNavigation> FNav;
    int FResets = 0;
    int FReplots = 0;

    // The pixel of axis values (x, y) of the bottom and left axes.
    QPointF At(double x, double y) const {
        return QPointF(FPlot->xAxis->coordToPixel(x), FPlot->yAxis->coordToPixel(y));
    }
    void Drag(Qt::MouseButton button, QPointF from, QPointF to, bool* dragged = nullptr) {
        FNav->Press(from, button, true);
        FNav->Move((from + to) / 2);
        FNav->Move(to);
        const bool d = FNav->Release(to, button);
        if (dragged) *dragged = d;
    }

  private slots:
    void init() {
        FPlot = std::make_unique<QCustomPlot>();
        FPlot->resize(640, 420);
        FPlot->yAxis2->setVisible(true);
        for (QCPAxis* a : {FPlot->xAxis, FPlot->yAxis, FPlot->yAxis2}) a->setRange(0, 100);
        FPlot->show();
        FPlot->replot();
        FResets = FReplots = 0;
        FNav = std::make_unique<TChartNavigation>(
            FPlot.get(), [this] { ++FResets; }, [this] { ++FReplots; });
    }

    void rubberBandZoomsIntoItsRectangle() {
        bool dragged = false;
        Drag(Qt::LeftButton, At(20, 60), At(40, 30), &dragged);
        QVERIFY(dragged);
        QVERIFY(Near(FPlot->xAxis->range(), {20, 40}, 0.5));
        QVERIFY(Near(FPlot->yAxis->range(), {30, 60}, 0.5));
        QVERIFY(Near(FPlot->yAxis2->range(), {30, 60}, 0.5));  // the right axis with the left
        QCOMPARE(FReplots, 1);
        QCOMPARE(FResets, 0);

        // A band under 3 pixels high zooms nothing, unless the bottom axis alone zooms; the
        // value axes then keep their ranges.
        const QPointF from = At(25, 50), to = At(30, 50) + QPointF(0, 1);
        Drag(Qt::LeftButton, from, to);
        QVERIFY(Near(FPlot->xAxis->range(), {20, 40}, 0.5));
        FNav->SetZoomXOnly(true);
        Drag(Qt::LeftButton, from, to);
        QVERIFY(Near(FPlot->xAxis->range(), {25, 30}, 0.5));
        QVERIFY(Near(FPlot->yAxis->range(), {30, 60}, 0.5));
    }

    void leftwardDragAsksForTheWholeView() {
        bool dragged = false;
        Drag(Qt::LeftButton, At(60, 50), At(30, 40), &dragged);
        QVERIFY(dragged);
        QCOMPARE(FResets, 1);
        QVERIFY(Near(FPlot->xAxis->range(), {0, 100}, 1e-9));  // the owner decides the view
    }

    void clicksAndSwitchedOffGesturesChangeNothing() {
        // A move shorter than the drag threshold stays a click.
        bool dragged = true;
        Drag(Qt::LeftButton, At(50, 50), At(50, 50) + QPointF(2, 1), &dragged);
        QVERIFY(!dragged);
        // Outside the plotting rectangle no gesture starts.
        FNav->Press(At(20, 60), Qt::LeftButton, false);
        FNav->Move(At(40, 30));
        QVERIFY(!FNav->Release(At(40, 30), Qt::LeftButton));
        // The rubber band and the pan switched off.
        FNav->SetRubberBandEnabled(false);
        FNav->SetPanEnabled(false);
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) {
            Drag(b, At(20, 60), At(40, 30), &dragged);
            QVERIFY(!dragged);
        }
        QVERIFY(Near(FPlot->xAxis->range(), {0, 100}, 1e-9));
        QVERIFY(Near(FPlot->yAxis->range(), {0, 100}, 1e-9));
        QCOMPARE(FResets + FReplots, 0);
    }

    void rightAndMiddleDragsPan() {
        for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
            for (QCPAxis* a : {FPlot->xAxis, FPlot->yAxis, FPlot->yAxis2}) a->setRange(0, 100);
            FPlot->replot();
            bool dragged = false;
            Drag(b, At(50, 50), At(60, 40), &dragged);
            QVERIFY(dragged);
            // The plot follows the hand: dragged 10 units right and 10 down, the view shows 10
            // units more on the left and at the top.
            QVERIFY(Near(FPlot->xAxis->range(), {-10, 90}, 0.5));
            QVERIFY(Near(FPlot->yAxis->range(), {10, 110}, 0.5));
            QCOMPARE(FPlot->cursor().shape(), Qt::CrossCursor);
        }
        QCOMPARE(FReplots, 2);
        // A release of another button leaves a pan going.
        FNav->Press(At(50, 50), Qt::RightButton, true);
        FNav->Move(At(60, 50));
        QVERIFY(!FNav->Release(At(60, 50), Qt::LeftButton));
        QVERIFY(FNav->Release(At(60, 50), Qt::RightButton));
    }

    void wheelZoomsTheAxesUnderTheCursor() {
        const QRectF r(FPlot->axisRect()->rect());
        const QPointF inside = At(25, 75);
        const QPointF below(r.center().x(), r.bottom() + 10);
        const QPointF left(r.left() - 10, r.center().y());
        const QPointF right(r.right() + 10, r.center().y());
        const struct {
            const char* where;
            QPointF pos;
            Qt::KeyboardModifiers mods;
            bool rightInUse;
            bool x, y, y2;  // which axes zoom
        } cases[] = {
            {"plot", inside, Qt::NoModifier, false, true, true, false},
            {"plot, right axis in use", inside, Qt::NoModifier, true, true, true, true},
            {"plot with Shift", inside, Qt::ShiftModifier, true, true, false, false},
            {"plot with Ctrl", inside, Qt::ControlModifier, true, false, true, true},
            {"bottom axis", below, Qt::NoModifier, true, true, false, false},
            {"left axis", left, Qt::NoModifier, true, false, true, false},
            {"right axis", right, Qt::NoModifier, true, false, false, true},
            {"right axis, unused", right, Qt::NoModifier, false, false, false, false},
        };
        for (const auto& c : cases) {
            for (QCPAxis* a : {FPlot->xAxis, FPlot->yAxis, FPlot->yAxis2}) a->setRange(0, 100);
            FPlot->replot();
            FNav->SetRightAxisInUse(c.rightInUse);
            const double x = FPlot->xAxis->pixelToCoord(c.pos.x());
            const bool taken = FNav->Wheel(c.pos, QPoint(0, 120), c.mods);
            QCOMPARE(taken, c.x || c.y || c.y2);
            const std::pair<QCPAxis*, bool> axes[] = {
                {FPlot->xAxis, c.x}, {FPlot->yAxis, c.y}, {FPlot->yAxis2, c.y2}};
            for (const auto& [axis, zoomed] : axes)
                QVERIFY2(std::fabs(axis->range().size() - (zoomed ? 85 : 100)) < 1e-9, c.where);
            // Zooming in about the cursor keeps the value under it in place.
            if (c.x) QVERIFY2(std::fabs(FPlot->xAxis->pixelToCoord(c.pos.x()) - x) < 1e-9, c.where);
        }
        // A notch back undoes a notch; the switch off takes nothing.
        FNav->Wheel(inside, QPoint(0, 120), Qt::NoModifier);
        FNav->Wheel(inside, QPoint(0, -120), Qt::NoModifier);
        QVERIFY(Near(FPlot->xAxis->range(), {0, 100}, 1e-9));
        FNav->SetWheelZoomEnabled(false);
        QVERIFY(!FNav->Wheel(inside, QPoint(0, 120), Qt::NoModifier));
        QVERIFY(!FNav->Wheel(inside, QPoint(0, 0), Qt::NoModifier));
    }

    void doubleClickAsksForTheWholeView() {
        FNav->DoubleClick(Qt::LeftButton, true);
        QCOMPARE(FResets, 1);
        FNav->DoubleClick(Qt::RightButton, true);
        FNav->DoubleClick(Qt::LeftButton, false);
        QCOMPARE(FResets, 1);
        FNav->SetDoubleClickResetsView(false);
        FNav->DoubleClick(Qt::LeftButton, true);
        QCOMPARE(FResets, 1);
        // A double click ends a pending gesture: the release after it is no drag.
        FNav->Press(At(20, 60), Qt::LeftButton, true);
        FNav->DoubleClick(Qt::LeftButton, true);
        FNav->Move(At(40, 30));
        QVERIFY(!FNav->Release(At(40, 30), Qt::LeftButton));
    }
};

QTEST_MAIN(TestChartNavigation)
#include "test_chart_navigation.moc"
