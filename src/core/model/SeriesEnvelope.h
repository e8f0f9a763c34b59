#pragma once
// The points of a large series that draw the same picture as all of its points at one view
// of a chart.
// - Line: for every pixel column of the plot its first and last point, its lowest and
//   highest point and its first point without a value (so the line keeps its gap). The
//   extremes of a column of more than four points are flagged to be drawn at the middle of
//   their column: the line through all the points fills that column from the lowest to the
//   highest, and a vertical stroke on the pixel does the same.
// - Marks: one point for every pixel (column, row) that the centre of some mark falls on.
//
//     rp::TSeriesEnvelope env;
//     env.Build(y, n);                     // once per change of the points
//     rp::TEnvelopeView v;                 // the view: bottom range and plot width, ...
//     v.XMin = 10; v.XMax = 110; v.Columns = 800;
//     std::vector<uint32_t> keep;  std::vector<uint8_t> middle;
//     env.Line(x, y, v, keep, middle);     // ascending indices, at most 5 per column + 2
//
// Build keeps the lowest and highest ordinate of every block of 64 points, so Line costs time
// in proportion to the columns, not to the points of the series; Marks skips the blocks
// whose rows all have a mark already.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rp {

struct TEnvelopeView {
    double XMin = 0, XMax = 1;  // the bottom axis range
    int Columns = 0;            // the plot width in pixels
    // For marks: the value axis range, the plot height in pixels and the mark radius in
    // pixels (marks that far outside the plot still show a part).
    double YMin = 0, YMax = 1;
    int Rows = 0;
    int MarkRadius = 0;
};

class TSeriesEnvelope {
  public:
    // Indexes the ordinates of n points (at most 2^32 - 1).
    void Build(const double* y, size_t n);
    size_t Count() const { return FCount; }

    // The points of the line at `view`, out of the points given to Build, whose abscissas `x`
    // ascend (no NaN among them): ascending indices of the points in the columns and of the
    // nearest point outside on either side (from which the line enters the plot); middle[k]
    // is 1 when point index[k] is drawn at the middle of its column. Returns how many points
    // lie in the columns. An empty or reversed range or no columns: none.
    size_t Line(const double* x, const double* y, const TEnvelopeView& view,
                std::vector<uint32_t>& index, std::vector<uint8_t>& middle) const;

    // The points of the marks at `view` (columns and rows of the plot and a margin of the
    // mark radius around it): ascending indices, one per pixel that holds a mark's centre.
    // None without rows or with an empty value range (or one too wide to divide into rows).
    void Marks(const double* x, const double* y, const TEnvelopeView& view,
               std::vector<uint32_t>& index) const;

  private:
    static constexpr size_t kBlock = 64;
    struct TBlock {
        uint32_t low, high;  // indices of the lowest and highest ordinate (first of equals)
        uint32_t gap;        // index of the first NaN ordinate, or kNone
        // Their values, kept here: a new view reads the blocks in order, not the ordinates at
        // scattered indices.
        double lowValue, highValue;
    };
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // Calls column(a, b) for the points a..b-1 of every non-empty column c0..c1-1 in turn;
    // returns the range lo..hi of the points in those columns.
    template <class F>
    void ForColumns(const double* x, const TEnvelopeView& view, long c0, long c1, size_t& lo,
                    size_t& hi, F column) const;

    size_t FCount = 0;
    std::vector<TBlock> FBlocks;
};

}  // namespace rp
