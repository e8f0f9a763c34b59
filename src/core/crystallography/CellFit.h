#pragma once
// The fit of a whole pattern tied to the lattice (the Pawley way without intensities from a
// structure): one line of a chosen shape per reflection of each phase, its position
//     2θ(cell, h k l) + zero shift
// moved only through the phase's cell parameters and the zero shift, its height, widths and
// shape parameter free (the widths and shape of a line marked "= h k l" in the phase file are
// those of that line), and a polynomial background, refined together by Levenberg-Marquardt.
// The result: each phase's cell parameters with their standard errors, the zero shift, every
// line (position, height, FWHM, area with errors), and the fit's statistics (FitResult.h).
//
//     std::vector<rp::TPhase> phases = rp::LoadPhases("phases.txt");
//     rp::TCellFitOptions o;  o.Lambda = 1.540562;  o.Shape = "pvoigt";  o.ZeroShift = true;
//     o.Weight = rp::wtColumn;  o.StartHeight = 200;  o.StartFwhm = 0.4;
//     rp::TCellFitResult r = rp::FitCell(x, y, sigma, phases, o);
//     r.Phases[0].Params[0].Value / .Sigma, r.ZeroShift, r.Lines[k].Line.Position, r.Stats.WSSR
//
// The fit is a sum model (core/fitting/SumModel.h) fitted by the program's Levenberg-Marquardt:
// the phases' free cell parameters, the zero shift and the widths and shape of each group of
// lines that share them are its globals, every line's position is derived from them. The
// engine keeps heights at or above zero, widths and a Pearson VII exponent above zero and a
// pseudo-Voigt's mixing within 0 … 1, or with FreeMixing at or above 0 only (peer programs
// let it run past 1: a line sharper than a Cauchy at its top; below 0 the tails would turn
// negative). Standard errors: sqrt(C_jj · chi2red), C = (J^T W J)^-1.
#include <string>
#include <vector>

#include "core/common/Progress.h"
#include "core/crystallography/Phases.h"
#include "core/fitting/FitResult.h"

namespace rp {

struct TCellFitOptions {
    double Lambda = 1.540562;  // Cu Kα1, in the unit of the cells
    std::string Shape = "pvoigt";
    bool ZeroShift = false;
    int Background = 0;  // TBackgroundKind (SumModel.h): 0 none … 3 quadratic
    int Weight = wtOne;
    double StartHeight = 0;  // 0: the profile's value at the line's start position
    double StartFwhm = 0.3;
    bool FreeMixing = false;
    int MaxIterations = 200;
};

struct TCellParamResult {
    std::string Name;  // "a", "b", "c", "beta"
    double Value = 0, Sigma = 0;
    bool Fixed = false;
};

struct TPhaseResult {
    std::string Name;
    TCrystalSystem System = csCubic;
    std::vector<TCellParamResult> Params;
};

struct TCellLine {
    int Phase = 0;  // index into the phases
    THkl Hkl;
    int SharedWith = -1;  // index into the lines of the same fit whose widths it takes
    double Spacing = 0;   // d of the fitted cell
    TLineResult Line;
};

struct TCellFitResult {
    std::vector<TPhaseResult> Phases;
    bool ZeroShiftFitted = false;
    double ZeroShift = 0, SigmaZeroShift = 0;
    std::vector<TCellLine> Lines;
    std::vector<double> Background, SigmaBackground;
    TFitStatistics Stats;
    std::vector<double> X, Model;  // the fitted points and the model there
    // The verdict on the end point (FitFailure, as for every fit): why it cannot stand as a
    // result, empty when it can.
    std::string Failure;
    bool Failed() const { return !Failure.empty(); }
};

// Fits the points (x, y) (sigma: one deviation per point for wtColumn, else ignored) with the
// phases' lines; phases without a list get the reflections within the points' range. Raises
// rp::Error for an unknown shape, a line outside the points' range, fewer points than free
// parameters or unusable weights; rp::Cancelled when the progress sink stops it.
TCellFitResult FitCell(const std::vector<double>& x, const std::vector<double>& y,
                       const std::vector<double>& sigma, std::vector<TPhase> phases,
                       const TCellFitOptions& options, const TProgressSink& progress = {});

// The fitted lines as reflections: phase, indices and the position found (with the shift).
std::vector<TReflection> FittedReflections(const TCellFitResult& r);

// The lines of a result as a profile: the model at each abscissa (with the background).
std::vector<double> CellModelAt(const TCellFitResult& r, const std::string& shape,
                                const std::vector<double>& x);

}  // namespace rp
