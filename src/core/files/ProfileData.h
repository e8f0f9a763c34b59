#pragma once
// What a profile reader gives before the points reach an XY array: the blocks (scans) of a
// file with their columns, the file's metadata, and the one profile chosen from them.
//
// Weighted fitting takes the standard deviations from here:
//
//     rp::TLoadOptions o;
//     o.Columns = {1, 2, 3};                     // X, Y and the column of deviations
//     rp::TLoadedProfile p = rp::LoadProfileFile("scan.xye", o);   // core/formats
//     // p.X, p.Y, p.Sigma: equal lengths, in the order an array keeps them (by X)
//
// Sigma is empty when no column of deviations was chosen (or the format has none).
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "core/model/UKV_GetXY.h"

namespace rp {

// Default limits of the readers: more points than this are refused with a message, and a
// text line longer than this is refused (memory stays in proportion to the points kept).
constexpr size_t kDefaultMaxPoints = 100'000'000;
constexpr size_t kDefaultMaxLineBytes = size_t(64) << 20;

// Metadata as the file gives it: (key, value) in the file's order.
using TMetaList = std::vector<std::pair<std::string, std::string>>;

// Value of the first entry whose key equals `key` ignoring case; empty when none.
std::string MetaValue(const TMetaList& meta, const std::string& key);

// What the loader makes of the metadata of a measurement (zero or empty when unknown).
struct TMeasurement {
    double Wavelength = 0;   // Kα1 (or the one wavelength used), Å
    double Wavelength2 = 0;  // Kα2, Å
    double Ratio = 0;        // intensity ratio I(Kα2)/I(Kα1), in (0, 1] when stated
    std::string Anode;       // element of the tube's anode as the file names it
    double Step = 0;         // step of the abscissa, when the file states it
    std::string Date;
    std::string Sample;
};

// Columns of a block to read, numbered from 1 as a user counts them. X = 0 takes the index of
// the point (0, 1, 2, ...) as abscissa; kAuto lets the reader choose (X 1 and Y 2, or X the
// index and Y 1 in a block of one column); Sigma 0 reads no deviations.
struct TColumnChoice {
    static constexpr int kAuto = -1;
    int X = kAuto;
    int Y = kAuto;
    int Sigma = 0;
};

struct TLoadOptions {
    int Block = 0;  // 0-based block (scan) of a file with several
    TColumnChoice Columns;
    size_t MaxPoints = kDefaultMaxPoints;
    size_t MaxLineBytes = kDefaultMaxLineBytes;
};

// A block (scan) of a file: named columns of equal length and its own metadata.
struct TProfileBlock {
    std::string Name;
    std::vector<std::string> ColumnNames;  // may be shorter than Columns (unnamed columns)
    std::vector<std::vector<double>> Columns;
    TMetaList Meta;
    size_t PointCount() const { return Columns.empty() ? 0 : Columns[0].size(); }
};

// Everything a file holds, as the readers of whole files return it.
struct TProfileFile {
    std::string Caption;  // empty: the loader takes the file name
    TMetaList Meta;
    std::vector<TProfileBlock> Blocks;
};

// One block as `info` lists it.
struct TBlockInfo {
    std::string Name;
    size_t Points = 0;
    int Columns = 0;
    std::vector<std::string> ColumnNames;
    TMetaList Meta;
};

// The profile chosen from a file.
struct TLoadedProfile {
    std::vector<double> X, Y;
    std::vector<double> Sigma;  // empty, or one deviation per point
    std::string Caption;
    std::string Format;        // id of the format that read the file ("txt", "bruker_raw", ...)
    std::string FormatDetail;  // e.g. the version of a format ("ver. 3"); may be empty
    int Block = 0;             // the block read (0-based)
    // The columns of that block read, from 1 as a user counts them: X 0 is the point index;
    // Sigma 0 none; -1 where the reader does not tell.
    int XColumn = -1, YColumn = -1, SigmaColumn = 0;
    std::vector<TBlockInfo> Blocks;
    TMetaList Meta;  // the file's own metadata (each block's own is in Blocks)
    TMeasurement Measurement;
    bool Ordered = false;  // set by OrderByX: X ascending, no NaN
    size_t Count() const { return X.size(); }
};

// The name of column `column` (from 1) of the block read; empty when it has none.
std::string ColumnNameOf(const TLoadedProfile& p, int column);

// Puts the points in the order an XY array keeps them: by X, points of equal X in file order
// (what adding them one by one with AddXY gives). Sigma follows its points. An ascending
// file costs one pass; a descending one is reversed once. Abscissas with a NaN stay as they are.
// Returns the constant step of the ordered abscissas, or 0 when they are not evenly spaced.
double OrderByX(TLoadedProfile& p);

// Gives the points, the caption and the measurement's wavelengths and ratio (FWavelength,
// FWavelength2, FRatio) of `p` (already in the array's order, see OrderByX) to the array:
// unless `append`, its points are replaced. An empty bound array takes the vectors without a
// copy.
void PutIntoArray(TKV_GetXY& a, TLoadedProfile&& p, bool append = false);

}  // namespace rp
