#pragma once
// The QCustomPlot under a chart, for the chart widget's own tests (graphs, ranges, legend
// items). Windows and their tests use the chart's operations instead.
#include <qcustomplot.h>

#include "gui/widgets/KVChart.h"

namespace rpgui {

struct TKVChartProbe {
    static QCustomPlot* Plot(const TKVChart& chart) { return chart.FPlot; }
    static QCPGraph* Graph(const TKVChart& chart, const rp::TKV_Series* series) {
        const int i = chart.Find(series);
        return i >= 0 ? chart.FBound[static_cast<size_t>(i)].graph : nullptr;
    }
};

}  // namespace rpgui
