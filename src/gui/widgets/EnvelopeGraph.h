#pragma once
// The graph of one bound series in TKVChart: a QCustomPlot graph that, each time it is drawn,
// holds only the points of the series that make the picture at the current view (the
// envelope of core/model/SeriesEnvelope.h): for the line, per pixel column the ends and the
// extremes (drawn as one vertical stroke on the column); for marks, one point per pixel. The
// envelope is cached per view (bottom range and plot width; for marks also the value range
// and plot height) and per revision of the series, so repeated frames at one zoom draw a few
// thousand points however long the series is, and a new zoom costs time in proportion to the
// plot's columns (plus the visible points for marks). The series' points are read where they
// are; only a series whose abscissas are not ascending is copied, sorted (the graph draws in
// ascending X). On a pixel device many marks are stamped from one mark drawn once (at whole
// pixels); vector output (SVG, printing) draws every mark as a shape.
#include <qcustomplot.h>

#include <QPixmap>
#include <QString>
#include <cstdint>
#include <vector>

#include "core/model/Series.h"
#include "core/model/SeriesEnvelope.h"

namespace rpgui {

class TEnvelopeGraph : public QCPGraph {
  public:
    TEnvelopeGraph(QCPAxis* keyAxis, QCPAxis* valueAxis, const rp::TKV_Series* series);

    // Brings the graph's points up to the series and the view (draw does it itself).
    void UpdatePoints();

  protected:
    void draw(QCPPainter* painter) override;
    // Draws the marks of the envelope (not the graph's line points).
    void drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& scatters,
                         const QCPScatterStyle& style) const override;

  private:
    void Index();
    rp::TEnvelopeView CurrentView() const;
    const double* Xs() const;
    const double* Ys() const;

    const rp::TKV_Series* FSeries;
    uint64_t FRevision = 0;
    bool FIndexed = false;
    bool FOwnCopy = false;  // the abscissas are not ascending: drawn from a sorted copy
    std::vector<double> FX, FY;
    rp::TSeriesEnvelope FEnvelope;
    bool FHasView = false;
    rp::TEnvelopeView FView;
    std::vector<uint32_t> FLine, FMarks;
    std::vector<uint8_t> FMiddle;
    // The stamp of one mark and what it was drawn from.
    mutable QPixmap FStamp;
    mutable QString FStampKey;
};

}  // namespace rpgui
