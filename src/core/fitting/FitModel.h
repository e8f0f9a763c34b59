#pragma once
// A fit's model as a value: the lines, each a shape of the shape table with its parameters in
// GetParam order (position, height, the width or the left and right widths, the shape's
// exponent or mixing), and the terms a0, a1, a2 of a polynomial background; every parameter
// free or fixed. The decomposition and the series fit take a model in, and give the fitted
// one back (TDecomposeResult::Model), ready to start the next fit; the tables of the windows
// and the .tf4 files are read into models and written from them at the edge
// (core/fitting/DecomposeTable.h).
//
//     rp::TFitModel m;
//     m.Lines.push_back(rp::ModelLine("pvoigt", {35.65, 100, 0.3}));  // mixing: its default
//     m.Lines[0].Params[rp::kParamPosition].Free = false;            // the position held
//     m.Background = {{21, true}, {0, true}};                        // a0 + a1*x, both free
//     rp::CheckModel(m);                                             // rp::Error if unusable
//
// Constraints between parameters (a position that follows the cell of a lattice, a width
// shared by several lines) are not part of the model yet. Their place is beside Free in
// TModelParam and a list of the shared quantities in TFitModel; the fits read a model only
// through FreeParams, so that is where a tied parameter would become one free quantity.
#include <string>
#include <vector>

namespace rp {

// The first parameters of every shape.
inline constexpr int kParamPosition = 0;
inline constexpr int kParamHeight = 1;
inline constexpr int kParamWidth = 2;  // the width, or the left width of an asymmetric shape

struct TModelParam {
    double Value = 0;
    bool Free = true;  // moved by the fit; a fixed parameter keeps its value
};

struct TModelLine {
    std::string Shape;  // a key of the shape table ("gauss", "pvoigt_a", …)
    std::vector<TModelParam> Params;

    double Value(int j) const { return Params.at(static_cast<size_t>(j)).Value; }
};

struct TFitModel {
    std::vector<TModelLine> Lines;
    std::vector<TModelParam> Background;  // a0, a1, a2: as many as the background has
};

// A line of `shape` with `values` in GetParam order, every parameter free. Missing values take
// the shape's rule for an empty cell: the right width that of the left, the exponent and the
// mixing the shape's default; values beyond the shape's parameters are dropped. rp::Error for
// an unknown shape or fewer than three values (position, height and width).
TModelLine ModelLine(const std::string& shape, const std::vector<double>& values);
// A background of `order` coefficients (TBackgroundKind) from `values` (missing ones 0), free.
std::vector<TModelParam> ModelBackground(int order, const std::vector<double>& values = {});

// The values of a line's parameters in order.
std::vector<double> LineValues(const TModelLine& line);
std::vector<double> BackgroundValues(const TFitModel& m);

// The model with every line in `shape` (the position, height and width kept, the other
// parameters by name, the rest by the rule of ModelLine; each keeps its Free) and a
// background of `order` coefficients (new ones 0 and free, extra ones dropped).
TFitModel ConformModel(const TFitModel& m, const std::string& shape, int order);

// rp::Error naming the line and the parameter for a model no fit can start from: an unknown
// shape, a line with another count of parameters than its shape has, a value that is not a
// finite number, a zero width or exponent, more than three background terms.
void CheckModel(const TFitModel& m);

// A quantity a fit moves: parameter Param of line Line (from 0), or background term Param
// when Line is -1.
struct TFreeParam {
    int Line;
    int Param;
};
// The free quantities of a model in the order of a fit's parameter vector: each line's free
// parameters in GetParam order, line after line, then the free background terms.
std::vector<TFreeParam> FreeParams(const TFitModel& m);

}  // namespace rp
