#pragma once
// What the data windows compute over their dataset: the 2θ column of a .da3 table, the values
// a new record receives, the cursor read-out of the chart and the chart's points taken from
// the fields X and Y. The windows (and tests) call these; they hold no state of their own.
//
//     rp::Wave2Text(wave.Value(), ',')              // "25,000" for WAVE 25000
//     wave.SetAsInteger(rp::WaveOfText("25,5", ','));  // 25500
//     rp::ApplyInsertDefaults(ds, defaults, lastX, ',');   // after an insert began
//     rp::FillSeriesFromDataSet(ds, "X", "Y", series);     // the data-bound chart
//     rp::DataChartReadOut(&series, x, inPlot, ',');  // "|  N=3  X=0,4000     Y=1,0000"
#include <string>

#include "core/files/UKV_DDataSet.h"
#include "core/model/Series.h"

namespace rp {

// The 2θ text of a record: WAVE / 1000, fixed-point with 3 decimals and at most 8 significant
// digits; empty when the record has no WAVE yet (a new row).
std::string Wave2Text(const TVariant& wave, char sep);

// The position column of a .da1 table (the record set computes WAVE in degrees): fixed-point
// with 3 decimals and at most 8 significant digits; empty when the record has no value yet.
std::string Da1PositionText(const TVariant& degrees, char sep);

// WAVE for a typed 2θ (in degrees): round(number × 1000), halves to even. A text that is not
// a number raises ConvertError; a value outside the 32-bit range raises ConvertError too
// (it could not be stored).
long long WaveOfText(const std::string& text, char sep);

// WAVE of a record inserted after the record at lastX (degrees), dx degrees further on:
// round((dx + lastX) × 1000), halves to even.
long long NewRecordWave(double dx, double lastX);

// The defaults a new record of a .da3 table receives, as the window's check boxes and edits
// hold them (texts are parsed when a record is inserted).
struct TInsertDefaults {
    bool AutoX = true;  // WAVE := round((DX + last X) × 1000)
    std::string DX = "0,1";
    bool Intensity = true;  // INTENS := Intens
    std::string Intens = "1";
    bool Multiplier = true;  // MULT := Mult
    std::string Mult = "1000";
};

// X (degrees) of the current record, 0 when the dataset has none: where an insertion starts.
double CurrentRecordX(const TKV_DDataSet& ds);

// Applies the defaults to the new record of a dataset in insert mode, in the order INTENS,
// WAVE, MULT (each only when its flag is set). A text that does not parse raises
// ConvertError; the values assigned before it stay in the record.
void ApplyInsertDefaults(TKV_DDataSet& ds, const TInsertDefaults& defaults, double lastX, char sep);

// The points of the dataset's rows (the new row of an insert included once it has both
// values): X from field xField, Y from field yField; rows where either has no value are
// skipped. The series receives them in ascending X (equal abscissas keep their row order), in
// one change. A dataset that is closed, or lacks either field, empties the series.
void FillSeriesFromDataSet(const TKV_DDataSet& ds, const std::string& xField,
                           const std::string& yField, TKV_Series& series);

// The read-out of a data window's chart for the cursor at abscissa x: the point of `series`
// nearest by abscissa (closer than 100 units, ties to the lower index) when the cursor is
// inside the plotting rectangle, as "|  N=<index>  X=<x>     Y=<y>" with X fixed-point with
// 4 decimals (at most 6 significant digits) and Y with 4 decimals (at most 10); without a
// point "N=-1" with zero coordinates.
std::string DataChartReadOut(const TKV_Series* series, double x, bool inPlot, char sep);

}  // namespace rp
