#pragma once
// Joining the results of a series fitted in parts (on several machines, or as a job array):
//
//     rprofile-cli fit-series FILES... --part 2/4 --overlap 20 --csv part2.csv   (each part)
//     std::vector<rp::TSeriesRow> all = rp::MergeSeriesParts(parts, warnings);
//
// Every part fits its own patterns after a run-in over the patterns before them, started from
// the start table, so that by its first own pattern it has reached the track of the
// sequence. The join keeps, for each pattern index, the row fitted in its own part (the
// first part given when several have one; a run-in row only when no part has it as its own)
// and sorts them by index. Where a part's run-in meets the rows kept from another part, its
// last run-in row is compared with the kept row of that pattern: a parameter further apart
// than three combined standard errors is reported (the run-in was too short to reach the
// track). A part fitted without a run-in whose first pattern meets the rows of another part is
// reported as an unchecked join. Missing indexes are reported too.
#include <string>
#include <vector>

#include "core/series/SeriesResult.h"

namespace rp {

struct TSeriesPart {
    std::string Source;  // the file the part came from, for messages
    std::vector<TSeriesRow> Rows;
};

// rp::Error when the parts hold different models (lines, background) or give one index two
// different files.
std::vector<TSeriesRow> MergeSeriesParts(const std::vector<TSeriesPart>& parts,
                                         std::vector<std::string>& warnings);

// The largest difference between two rows' parameters in units of their combined standard
// error (NaN when no parameter has both errors); `name` receives that parameter's name.
double LargestDeviation(const TSeriesRow& a, const TSeriesRow& b, std::string& name);
// The same over two lists of values in one order (the cells of a series fitted by cells).
double LargestDeviation(const std::vector<TSeriesValue>& a, const std::vector<TSeriesValue>& b,
                        std::string& name);

// The check of a join: a part's last run-in row against the row kept for that pattern. It
// joins when both fits are good and no parameter is further apart than three combined
// standard errors (`z` and `name` give the furthest one).
enum class TJoin { Joins, NotGood, NoErrors, TooFar };
TJoin CheckJoin(const TSeriesRow& runIn, const TSeriesRow& kept, double& z, std::string& name);
// The same for the values of two good fits.
TJoin CheckJoin(const std::vector<TSeriesValue>& runIn, const std::vector<TSeriesValue>& kept,
                double& z, std::string& name);

}  // namespace rp
