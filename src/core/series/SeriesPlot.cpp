/*
 * Draws a fitted series as one SVG text: a grid of small panels, one per parameter, over a shared
 * pattern axis. SeriesSvg turns rows into panels with points and grid places, SeriesPanelsSvg
 * settles the common x range and the page size, and Panel scales and draws each one with ticks
 * from NiceTicks. Failed patterns carry no points; they travel as a separate list of x positions
 * and are marked at the foot of the panels that have values.
 */
#include "core/series/SeriesPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "core/common/Format.h"

namespace rp {

namespace {

constexpr int kMinColumns = 4;  // position, height, fwhm and area of a line side by side
constexpr double kPanelW = 330, kPanelH = 210;
constexpr double kLeft = 64, kRight = 12, kTop = 26, kBottom = 34;
constexpr double kTitleH = 30;

// Input characters are escaped in a single pass, so the ampersands of the added entities are not
// escaped again.
std::string Xml(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

std::string Px(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Values vanishingly close to zero, negative zero included, are labelled as plain 0.
std::string Label(double v) {
    return FormatGeneral(std::fabs(v) < 1e-300 ? 0.0 : v, '.', 6);
}

// `ox` and `oy` are the top left corner of the panel's cell. The caller must pass `xlo` below
// `xhi`, since the x scale divides by their difference.
void Panel(std::ostringstream& svg, double ox, double oy, const std::string& name,
           const std::vector<TSeriesPoint>& points, const std::vector<double>& failed, double xlo,
           double xhi) {
    const double w = kPanelW - kLeft - kRight, h = kPanelH - kTop - kBottom;
    const double x0 = ox + kLeft, y0 = oy + kTop;
    // The range starts inverted, so a panel without points still has `ylo` above `yhi` and takes
    // the "no values" branch.
    double ylo = HUGE_VAL, yhi = -HUGE_VAL;
    for (const TSeriesPoint& p : points) {
        // The range covers the error bars too; a missing error counts as zero so that it cannot
        // turn the limits into NaN.
        const double s = std::isfinite(p.Sigma) ? p.Sigma : 0;
        ylo = std::min(ylo, p.Value - s);
        yhi = std::max(yhi, p.Value + s);
    }
    svg << "<g>\n<text x=\"" << Px(x0 + w / 2) << "\" y=\"" << Px(oy + 16)
        << "\" text-anchor=\"middle\" font-weight=\"bold\">" << Xml(name) << "</text>\n";
    svg << "<rect x=\"" << Px(x0) << "\" y=\"" << Px(y0) << "\" width=\"" << Px(w) << "\" height=\""
        << Px(h) << "\" fill=\"none\" stroke=\"#888\"/>\n";
    if (!(ylo <= yhi)) {
        svg << "<text x=\"" << Px(x0 + w / 2) << "\" y=\"" << Px(y0 + h / 2)
            << "\" text-anchor=\"middle\" fill=\"#888\">no values</text>\n</g>\n";
        return;
    }
    // A constant parameter would make the y scale divide by zero, so its range is opened by a
    // thousandth of the value: 5 becomes 4.995 to 5.005. A constant 0 gets -1 to 1.
    if (ylo == yhi) {
        const double pad = ylo == 0 ? 1 : std::fabs(ylo) * 1e-3;
        ylo -= pad;
        yhi += pad;
    }
    const double pad = (yhi - ylo) * 0.05;
    ylo -= pad;
    yhi += pad;
    auto X = [&](double v) { return x0 + (v - xlo) / (xhi - xlo) * w; };
    // SVG y grows downwards, hence the subtraction from the bottom edge.
    auto Y = [&](double v) { return y0 + h - (v - ylo) / (yhi - ylo) * h; };

    for (double t : NiceTicks(xlo, xhi, 6)) {
        svg << "<line x1=\"" << Px(X(t)) << "\" y1=\"" << Px(y0 + h) << "\" x2=\"" << Px(X(t))
            << "\" y2=\"" << Px(y0 + h + 4) << "\" stroke=\"#888\"/>"
            << "<text x=\"" << Px(X(t)) << "\" y=\"" << Px(y0 + h + 16)
            << "\" text-anchor=\"middle\">" << Label(t) << "</text>\n";
    }
    // These lines cross the whole panel as a grid, and are written before the data because later
    // SVG elements paint over earlier ones.
    for (double t : NiceTicks(ylo, yhi, 5)) {
        svg << "<line x1=\"" << Px(x0 - 4) << "\" y1=\"" << Px(Y(t)) << "\" x2=\"" << Px(x0 + w)
            << "\" y2=\"" << Px(Y(t)) << "\" stroke=\"#eee\"/>"
            << "<text x=\"" << Px(x0 - 6) << "\" y=\"" << Px(Y(t) + 4) << "\" text-anchor=\"end\">"
            << Label(t) << "</text>\n";
    }
    // Points are gathered into path strings, so a panel needs a handful of elements however long
    // the series is.
    std::string bars, good, jumps;
    for (const TSeriesPoint& p : points) {
        const std::string px = Px(X(p.Index));
        if (std::isfinite(p.Sigma) && p.Sigma > 0)
            bars += "M" + px + " " + Px(Y(p.Value - p.Sigma)) + "V" + Px(Y(p.Value + p.Sigma));
        (p.Status == TPatternStatus::Jump ? jumps : good) +=
            "M" + px + " " + Px(Y(p.Value)) + "h0.5";
    }
    if (!bars.empty())
        svg << "<path d=\"" << bars << "\" stroke=\"#7a9cc6\" stroke-width=\"1\"/>\n";
    if (!good.empty())
        svg << "<path d=\"" << good
            << "\" stroke=\"#1f4e8c\" stroke-width=\"4\" stroke-linecap=\"round\"/>\n";
    // The same path is stroked twice, wide in orange and then narrower in white, which leaves a
    // ring that sets jumps apart from the filled dots.
    if (!jumps.empty())
        svg << "<path d=\"" << jumps
            << "\" stroke=\"#e08000\" stroke-width=\"6\" stroke-linecap=\"round\"/>"
            << "<path d=\"" << jumps
            << "\" stroke=\"white\" stroke-width=\"3\" stroke-linecap=\"round\"/>\n";
    std::string marks;
    // A failed pattern has no value to place it by, so it gets a 6 pixel tick standing on the
    // bottom edge.
    for (double f : failed) marks += "M" + Px(X(f)) + " " + Px(y0 + h - 6) + "v6";
    if (!marks.empty())
        svg << "<path d=\"" << marks << "\" stroke=\"#d00000\" stroke-width=\"2\"/>\n";
    svg << "</g>\n";
}

}  // namespace

// The step is the smallest of 1, 2, 5 or 10 times a power of ten that is not below the raw
// spacing. For 0 to 100 with `count` 6 the raw spacing is 16.7 and the power 10, so the step is 20
// and the ticks run 0, 20, ... 100. An empty or non-finite range gives no ticks.
std::vector<double> NiceTicks(double lo, double hi, int count) {
    std::vector<double> ticks;
    if (!(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi) || count < 1) return ticks;
    const double raw = (hi - lo) / count;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    double step = mag;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * mag >= raw) {
            step = m * mag;
            break;
        }
    // Starts at the first multiple of the step inside the range. The small allowance keeps a last
    // tick that summed rounding has pushed just past `hi`, and a near-zero remainder is snapped to
    // 0.
    for (double t = std::ceil(lo / step) * step; t <= hi + step * 1e-9; t += step)
        ticks.push_back(std::fabs(t) < step * 1e-9 ? 0.0 : t);
    return ticks;
}

std::string SeriesPanelsSvg(const std::vector<TSeriesPanel>& panels,
                            const std::vector<double>& patterns, const std::vector<double>& failed,
                            const std::string& title, int minColumns) {
    double xlo = HUGE_VAL, xhi = -HUGE_VAL;
    for (double x : patterns) {
        xlo = std::min(xlo, x);
        xhi = std::max(xhi, x);
    }
    // A single pattern, or none, has no width to scale by, so the range becomes two units: pattern
    // 7 gives 6 to 8, no pattern -1 to 1.
    if (!(xlo < xhi)) {
        xlo = (patterns.empty() ? 0 : xlo) - 1;
        xhi = xlo + 2;
    }
    const double margin = std::max(0.5, (xhi - xlo) * 0.02);  // keeps the end points off the frame
    xlo -= margin;
    xhi += margin;

    // `minColumns` is a lower bound; a panel placed further right or down enlarges the page.
    int columns = std::max(minColumns, 1), panelRows = 0;
    for (const TSeriesPanel& p : panels) {
        columns = std::max(columns, p.Column + 1);
        panelRows = std::max(panelRows, p.Row + 1);
    }
    const double width = columns * kPanelW, height = kTitleH + panelRows * kPanelH;

    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Px(width) << "\" height=\""
        << Px(height) << "\" viewBox=\"0 0 " << Px(width) << " " << Px(height)
        << "\" font-family=\"sans-serif\" font-size=\"11\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<text x=\"" << Px(width / 2) << "\" y=\"20\" text-anchor=\"middle\" font-size=\"14\">"
        << Xml(title) << " (" << patterns.size() << " patterns; x: pattern index)</text>\n";
    for (const TSeriesPanel& p : panels)
        Panel(svg, p.Column * kPanelW, kTitleH + p.Row * kPanelH, p.Name, p.Points, failed, xlo,
              xhi);
    svg << "</svg>\n";
    return svg.str();
}

std::string SeriesSvg(const std::vector<TSeriesRow>& rows, const std::string& title) {
    // The parameters, as named by RowValues, and R_wp as the last panel.
    std::vector<TSeriesPanel> panels;
    // The first row names the panels, and values of later rows are matched to them by position.
    if (!rows.empty())
        for (const TSeriesValue& v : RowValues(rows.front())) panels.push_back({v.Name, {}});
    // Each line's panels fill a row of the grid: its position, height, fwhm, area and shape
    // parameters.
    const size_t lines = rows.empty() ? 0 : rows.front().Lines.size();
    // The panel count per line is read from the first line and applied to all of them. Without
    // lines it stays 0, and the division by it below is never reached.
    const size_t perLine = lines ? 4 + rows.front().Lines.front().Params.size() : 0;
    const size_t lineParams = lines * perLine;
    const int kColumns = static_cast<int>(std::max<size_t>(kMinColumns, perLine));
    panels.push_back({"rwp", {}});

    std::vector<double> patterns, failed;
    for (const TSeriesRow& r : rows) {
        const double x = static_cast<double>(r.Index);
        // Recorded before the status test, so failed patterns still widen the x axis and count in
        // the title.
        patterns.push_back(x);
        if (r.Status == TPatternStatus::Failed) {
            failed.push_back(x);
            continue;
        }
        const std::vector<TSeriesValue> values = RowValues(r);
        // The bound on `i + 1` keeps parameter values out of the last panel, which belongs to
        // R_wp.
        for (size_t i = 0; i < values.size() && i + 1 < panels.size(); ++i)
            if (std::isfinite(values[i].Value))
                panels[i].Points.push_back({x, values[i].Value, values[i].Sigma, r.Status});
        // R_wp is given a NaN error, so it is drawn without a bar.
        if (std::isfinite(r.Rwp))
            panels.back().Points.push_back({x, r.Rwp, std::nan(""), r.Status});
    }

    // The background and R_wp follow the lines on rows of their own.
    for (size_t i = 0; i < panels.size(); ++i) {
        // Two lines with one shape parameter each have 5 panels per line: panel 7 lands in row 1,
        // column 2, and panel 10, the first after the lines, opens row 2.
        if (i < lineParams) {
            panels[i].Column = static_cast<int>(i % perLine);
            panels[i].Row = static_cast<int>(i / perLine);
        } else {
            const size_t j = i - lineParams, columns = static_cast<size_t>(kColumns);
            panels[i].Column = static_cast<int>(j % columns);
            panels[i].Row = static_cast<int>(lines + j / columns);
        }
    }
    return SeriesPanelsSvg(panels, patterns, failed, title, kColumns);
}

}  // namespace rp
