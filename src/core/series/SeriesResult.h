#pragma once
// The results of a sequential fit over a series of patterns: one row per pattern with its
// place in the list, its status, every fitted parameter with its standard error and the
// statistics of the fit; the table's CSV file (written and read back, for joining parts and
// for starting from a result). A row's JSON is written by the JSON adapter (core/json/FitJson).
//
//     rp::TSeriesRow row = fitter.Fit(pattern, "scan_0042.xy", 42);
//     for (const rp::TSeriesValue& v : rp::RowValues(row)) ... v.Name, v.Value, v.Sigma ...
//     rp::WriteSeriesCsv(out, rows);              // header + one line per row
//     std::vector<rp::TSeriesRow> back = rp::ReadSeriesCsv(text, "part1.csv");
//
// Parameter names: position_K, height_K, fwhm_K and area_K for line K (from 1), then the
// line's other parameters of its shape in their order, lower case (width_K, or width_left_K
// and width_right_K, degree_K, mixing_K), and bg_J for the background coefficient of x^J.
// Each has its standard error in sigma_<name>; an unknown value (not determined, or a failed
// fit) is an empty CSV cell.
#include <cmath>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace rp {

enum class TPatternStatus {
    Good,   // fitted; the next pattern starts from it
    Jump,   // fitted, but R_wp far above that of the patterns before: the start stays
    Failed  // not read, or the fit failed: the start stays
};
// "good", "jump", "failed".
const char* PatternStatusKey(TPatternStatus s);
// The status of a key; rp::Error for an unknown one.
TPatternStatus PatternStatusOfKey(const std::string& key);

struct TSeriesValue {
    std::string Name;
    double Value = std::nan("");
    double Sigma = std::nan("");
};

struct TSeriesLine {
    double Position = std::nan(""), Height = std::nan(""), Fwhm = std::nan(""), Area = std::nan("");
    double SigmaPosition = std::nan(""), SigmaHeight = std::nan(""), SigmaFwhm = std::nan(""),
           SigmaArea = std::nan("");
    // The shape's parameters after its position and height, in their order ("width",
    // "width_left", "width_right", "degree", "mixing").
    std::vector<TSeriesValue> Params;
};

struct TSeriesRow {
    size_t Index = 0;  // the pattern's place in the list of files (from 0)
    std::string File;
    TPatternStatus Status = TPatternStatus::Failed;
    bool RunIn = false;   // fitted only to bring a part of a split series onto its track
    std::string Message;  // why a pattern failed or was marked
    std::vector<TSeriesLine> Lines;
    std::vector<double> Background, SigmaBackground;  // a0, a1, a2 (as many as fitted)
    double Wssr = std::nan(""), Chi2Red = std::nan(""), Rp = std::nan(""), Rwp = std::nan("");
    int Points = 0;
    int Evaluations = 0;
};

// The fitted parameters of a row in column order: each line's position, height, fwhm,
// area and shape parameters, then the background coefficients.
std::vector<TSeriesValue> RowValues(const TSeriesRow& row);

// The CSV table: a header line, then one line per row; the point as decimal separator, every
// number in the shortest text that reads back to exactly it, fields with a comma, quote or
// line break quoted. Every row must have the parameters of
// the first (rp::Error otherwise).
void WriteSeriesCsv(std::ostream& out, const std::vector<TSeriesRow>& rows);
std::string SeriesCsv(const std::vector<TSeriesRow>& rows);
// The table a line at a time, for a table written as its rows come: the header of rows with
// the parameters of `columns`, and the line of a row (ending with a line break; rp::Error for
// a row with other parameters).
std::string SeriesCsvHeader(const TSeriesRow& columns);
std::string SeriesCsvLine(const TSeriesRow& row, const TSeriesRow& columns);
// The fields of such tables: a number in the shortest text that reads back to exactly it (empty
// for an unknown value), a text quoted when it holds a comma, quote or line break.
std::string SeriesCsvNumber(double v);
std::string SeriesCsvText(const std::string& s);
// Reads a table written by WriteSeriesCsv; rp::Error naming `source` and the line for a text
// that is not such a table.
std::vector<TSeriesRow> ReadSeriesCsv(const std::string& text, const std::string& source);

}  // namespace rp
