#pragma once
// The series store: the one place where the points of an XY array live. A chart draws a
// series; the array of a window reads and writes it (TKV_GetXYforSeries).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rp {

class TKV_Series;

// The view a series belongs to: axis limits and repainting. The GUI chart widget implements
// it; core tests use a fake.
class IChart {
  public:
    virtual ~IChart() = default;
    virtual double BottomMin() const = 0;
    virtual double BottomMax() const = 0;
    virtual double LeftMin() const = 0;
    virtual double LeftMax() const = 0;
    virtual void SetBottomMin(double v) = 0;
    virtual void SetBottomMax(double v) = 0;
    virtual void SetLeftMin(double v) = 0;
    virtual void SetLeftMax(double v) = 0;
    virtual void Repaint() = 0;  // repaint at once
};

// Observer of a series: points changed (many changes may be coalesced by the listener into
// one redraw), look changed, or the series is being destroyed.
class ISeriesListener {
  public:
    virtual ~ISeriesListener() = default;
    virtual void SeriesChanged(TKV_Series* /*series*/) {}
    virtual void SeriesDestroyed(TKV_Series* series) = 0;
};

// Ticks: a short vertical stroke at each point (the reflection marks of a phase), PointSize
// its half-height in pixels.
enum class SeriesStyle { Line, Points, LinePoints, Ticks };

class TKV_Series {
  public:
    TKV_Series() = default;
    explicit TKV_Series(std::string title) : Title(std::move(title)) {}
    ~TKV_Series();
    TKV_Series(const TKV_Series&) = delete;
    TKV_Series& operator=(const TKV_Series&) = delete;

    int Count() const { return static_cast<int>(x_.size() + pending_.size()); }
    double X(int i) const { return XValues()[static_cast<size_t>(i)]; }
    double Y(int i) const { return YValues()[static_cast<size_t>(i)]; }
    const std::vector<double>& XValues() const {
        if (!pending_.empty()) Merge();
        return x_;
    }
    const std::vector<double>& YValues() const {
        if (!pending_.empty()) Merge();
        return y_;
    }

    // Inserts after the last point whose X is not larger (a point with an X equal to others
    // goes after them). While the abscissas ascend, points that belong before the end wait
    // in a buffer and are merged in one pass at the next read, so n additions in any order
    // cost O(n log n); an array whose order a SetX broke takes the scan back from the end.
    // Reads of a series with waiting points merge them: not from two threads at once.
    void AddXY(double x, double y);
    void SetX(int i, double v);
    void SetY(int i, double v);
    void Clear();
    // Replaces all points at once (abscissas in the order given; one change notice).
    void Assign(std::vector<double> x, std::vector<double> y);
    void Reserve(size_t n);

    // True while the abscissas are known to ascend with no NaN among them (checked again
    // lazily after a SetX or an Assign).
    bool IsAscending() const;
    // The largest abscissa among the points 0..i for every i, NaN skipped (NaN while there is
    // none yet); kept until an abscissa changes. Searches on arrays out of order use it.
    const std::vector<double>& RunningMaxX() const;

    // Look of the series on a chart.
    std::string Title;
    uint32_t Color = 0xFF0000;  // 0xRRGGBB
    SeriesStyle Style = SeriesStyle::Line;
    int PointSize = 3;
    int LineWidth = 1;
    bool Visible = true;
    bool ShowInLegend = true;

    // The chart the series belongs to (none for a series kept only as storage).
    IChart* ParentChart() const { return chart_; }
    void SetParentChart(IChart* chart) { chart_ = chart; }

    void AddListener(ISeriesListener* l);
    void RemoveListener(ISeriesListener* l);
    // Tells the listeners that the points or the look changed.
    void NotifyChanged();
    // Counts the changes (every change notice): a view that keeps something computed from
    // the points compares it to know whether that is still current.
    uint64_t Revision() const { return revision_; }

  private:
    // Merges the waiting points into the ascending lists.
    void Merge() const;

    mutable std::vector<double> x_, y_;
    // Points added while the lists ascend that belong before their end (no NaN), in the
    // order of their addition.
    mutable std::vector<std::pair<double, double>> pending_;
    enum class Order { Ascending, Unknown, Broken };
    mutable Order order_ = Order::Ascending;
    // The running maximum and the count of changes of the abscissas it was taken at.
    uint64_t xChanges_ = 0;
    mutable std::vector<double> runningMax_;
    mutable uint64_t runningMaxAt_ = ~uint64_t{0};
    IChart* chart_ = nullptr;
    std::vector<ISeriesListener*> listeners_;
    uint64_t revision_ = 0;
};

}  // namespace rp
