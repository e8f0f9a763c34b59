// rprofile-cli fit-single / decompose: the parameters of a single maximum with the four
// Cauchy-type fits, and the decomposition of overlapping maxima into analytic lines.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>

#include "cli/CliInput.h"
#include "cli/CliRegistry.h"
#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/files/Anodes.h"
#include "core/files/TextFormats.h"
#include "core/files/Tf4Table.h"
#include "core/fitting/DecomposeFit.h"
#include "core/fitting/DecomposeTable.h"
#include "core/fitting/SingleMaxFit.h"
#include "core/formats/Measurement.h"
#include "core/formats/ProfileFormats.h"

namespace {

using rpcli::FindAnode;
using rpcli::JsonNum;
using rpcli::JsonString;
using rpcli::Num;

// A memo or header text on one output line.
std::string OneLine(std::string s) {
    for (size_t p; (p = s.find("\r\n")) != std::string::npos;) s.replace(p, 2, " ");
    return s;
}

// ---- numbers of the fits as JSON ----

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "method", "evaluations", … of a fit's statistics (R_p and R_wp as fractions).
std::string JsonStats(const rp::TFitStatistics& s) {
    std::ostringstream o;
    o << "\"method\": " << JsonString(s.Method) << ", \"evaluations\": " << s.Evaluations
      << ", \"iterations\": " << s.Iterations
      << ", \"converged\": " << (s.Converged ? "true" : "false")
      << ", \"stop\": " << JsonString(s.Stop) << ", \"mended\": " << (s.Mended ? "true" : "false")
      << ", \"points\": " << s.Points << ", \"parameters\": " << s.FreeParameters
      << ", \"wssr\": " << JsonNum(s.WSSR) << ", \"chi2_red\": " << JsonNum(s.Chi2Red)
      << ", \"rp\": " << JsonNum(s.Rp) << ", \"rwp\": " << JsonNum(s.Rwp);
    return o.str();
}

// A line's centre, height, FWHM and area with their errors, then the shape's own parameters
// beyond position and height ("width", "width_left", "degree", "mixing", …) with theirs.
std::string JsonLine(const rp::TLineResult& l) {
    std::ostringstream o;
    o << "\"position\": " << JsonNum(l.Position) << ", \"height\": " << JsonNum(l.Height)
      << ", \"fwhm\": " << JsonNum(l.Fwhm) << ", \"area\": " << JsonNum(l.Area)
      << ", \"sigma_position\": " << JsonNum(l.SigmaPosition)
      << ", \"sigma_height\": " << JsonNum(l.SigmaHeight)
      << ", \"sigma_fwhm\": " << JsonNum(l.SigmaFwhm)
      << ", \"sigma_area\": " << JsonNum(l.SigmaArea);
    for (size_t j = 2; j < l.Params.size(); ++j) {
        const std::string name = Lower(l.Params[j].Name);
        o << ", " << JsonString(name) << ": " << JsonNum(l.Params[j].Value) << ", "
          << JsonString("sigma_" + name) << ": " << JsonNum(l.Params[j].Sigma);
    }
    // The parameters that ended on a bound of their domain (a height at zero, a mixing at 0
    // or 1), by their names ("multiplier", "mixing", …).
    o << ", \"at_bound\": [";
    bool any = false;
    for (const rp::TParamEstimate& p : l.Params)
        if (p.AtBound) {
            o << (any ? ", " : "") << JsonString(Lower(p.Name));
            any = true;
        }
    o << "]";
    return o.str();
}

std::string JsonNumbers(const std::vector<double>& v) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + JsonNum(v[i]);
    return s + "]";
}

// The weight of --weight.
int WeightOption(const std::string& key) {
    const int w = rp::FindWeightKey(key);
    if (w < 0) throw rp::Error("unknown weight '" + key + "' (one|sqrt|column)");
    return w;
}

// The profile of IN through the format table, with the deviations of its points when the
// weights come from a column (the one of --columns X,Y,S, by default the third).
void LoadForFit(const std::string& file, int weight, const rpcli::TProfileInput& input,
                rp::TKV_GetXY& xy, std::vector<double>& sigma) {
    rpcli::TProfileInput in = input;
    if (weight == rp::wtColumn && in.Options.Columns.Sigma == 0) in.Options.Columns.Sigma = 3;
    if (weight != rp::wtColumn) in.Options.Columns.Sigma = 0;
    rp::TLoadedProfile p = rpcli::LoadProfileData(file, in);
    if (weight == rp::wtColumn && p.Sigma.empty())
        throw rp::Error(file + ": --weight column needs a column of standard deviations of y");
    sigma = p.Sigma;
    rp::PutIntoArray(xy, std::move(p));
}

int RunFitSingle(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    const bool json = args.Flag("json");
    const std::string anodeName = args.Value("anode");
    rp::TSingleMaxOptions options;
    options.Method = args.Value("method", "opti");
    if (options.Method == "hj") options.Method = "opti";
    options.Weight = WeightOption(args.Value("weight", "one"));
    const rpcli::TProfileInput input = rpcli::TakeProfileInput(args);
    args.CheckAllUsed();
    std::vector<std::string> files = args.Positional();
    if (files.size() != 1) throw rp::Error("expected one input file (see --help)");
    if (options.Method != "opti" && options.Method != "lm")
        throw rp::Error("unknown method '" + options.Method + "' (hj|lm)");
    if (!anodeName.empty()) FindAnode(anodeName);  // a bad name fails before the reading

    rp::TKV_GetXYBuffer xy;
    LoadForFit(files[0], options.Weight, input, xy, options.Sigma);
    // Without --anode, the anode of the file's wavelength when it gives one, else Cu.
    const rp::TAnodeRec* fileAnode = rp::AnodeOfWavelength(xy.FWavelength);
    const rp::TAnodeRec& anode = FindAnode(!anodeName.empty() ? anodeName
                                           : fileAnode        ? fileAnode->Name
                                                              : "Cu");
    const double lambda = rp::GetLalfa1(anode.Z);
    rp::TSingleMaxFit fit;
    fit.SetSource(&xy);
    fit.SetOptions(options);
    rp::TStringGrid table = rp::SingleMaxTable();
    std::vector<std::string> memo;
    if (!fit.Refresh(table, memo, lambda, '.'))
        throw rp::Error("the maximum could not be located (error code " +
                        std::to_string(fit.CalcMaxSt.ErrorCode()) + ")");
    const rp::TSingleMaxResult& result = fit.Result();

    std::ostringstream out;
    if (json) {
        out << "{\"file\": " << JsonString(files[0]) << ", \"anode\": " << JsonString(anode.Name)
            << ", \"lambda\": " << JsonNum(lambda) << ", \"points\": " << xy.Count()
            << ", \"header\": [";
        for (int c = 0; c < rp::kSingleMaxCols; ++c)
            out << (c ? ", " : "") << JsonString(table.Cell(c, 0));
        out << "], \"rows\": [";
        for (int r = 1; r < rp::kSingleMaxRows; ++r) {
            out << (r > 1 ? ", " : "") << "[";
            for (int c = 0; c < rp::kSingleMaxCols; ++c)
                out << (c ? ", " : "") << JsonString(table.Cell(c, r));
            out << "]";
        }
        out << "], \"fits\": [";
        bool first = true;
        for (int i = 0; i < 4; ++i) {
            const rp::TSingleFitResult& r = result.Fits[i];
            if (!r.Done) continue;
            const rp::TKV_GetXY_Func& f = fit.Shape(i);
            out << (first ? "" : ", ") << "{\"shape\": " << JsonString(r.Label)
                << ", \"status\": " << JsonString(r.Failed() ? "failed" : "good")
                << ", \"message\": " << JsonString(r.Failure)
                << ", \"Position\": " << JsonNum(f.Position())
                << ", \"Multiplier\": " << JsonNum(f.Multiplier())
                << ", \"Width_Left\": " << JsonNum(f.Width_Left())
                << ", \"Width_Right\": " << JsonNum(f.Width_Right())
                << ", \"spacing\": " << JsonNum(r.Spacing)
                << ", \"asymmetry\": " << JsonNum(r.Asymmetry) << ", " << JsonStats(r.Stats) << ", "
                << JsonLine(r.Line) << "}";
            first = false;
        }
        out << "], \"memo\": [";
        for (size_t i = 0; i < memo.size(); ++i) out << (i ? ", " : "") << JsonString(memo[i]);
        out << "]}\n";
    } else {
        out << "# " << files[0] << ": " << xy.Count() << " points, anode " << anode.Name
            << " (lambda = " << Num(lambda) << " A)\n";
        for (int r = 0; r < rp::kSingleMaxRows; ++r) {
            for (int c = 0; c < rp::kSingleMaxCols; ++c)
                out << (c ? "\t" : "") << OneLine(table.Cell(c, r));
            out << "\n";
        }
        for (const std::string& l : memo) out << "# " << OneLine(l) << "\n";
        for (const std::string& l : rp::SingleMaxReport(result, '.')) out << "# " << l << "\n";
    }
    io.out << out.str();
    int failed = 0;
    for (const rp::TSingleFitResult& r : result.Fits)
        if (r.Done && r.Failed()) {
            io.err << "rprofile-cli fit-single: " << files[0] << ": " << r.Label << ": "
                   << r.Failure << "\n";
            ++failed;
        }
    return failed > 0 ? 1 : 0;
}

std::string Choice(const std::vector<rp::TDecomposeChoice>& list, const std::string& key,
                   const char* what) {
    std::string known;
    for (const auto& c : list) {
        if (key == c.key) return rp::Tr(c.text);
        known += (known.empty() ? "" : "|") + std::string(c.key);
    }
    throw rp::Error("unknown " + std::string(what) + " '" + key + "' (" + known + ")");
}

int RunDecompose(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    const bool json = args.Flag("json");
    const bool protocol = args.Flag("protocol");
    const std::string tableFile = args.Value("table");
    rp::TDecomposeOptions o;
    const std::string shape = args.Value("shape", rp::kDecomposeDefaultShape);
    o.Method = args.Value("method", o.Method);
    const long long iterations = args.Integer("iterations", o.Method == "lm" ? 200 : o.Iterations);
    o.MinStep = args.Number("min-step", o.MinStep);
    o.StartStep = args.Number("start-step", o.StartStep);
    o.Error = args.Number("error", o.Error);
    const std::string background = args.Value("background", "none");
    const std::string backgroundStart = args.Value("background-start");
    o.Weight = WeightOption(args.Value("weight", "one"));
    const std::string modelFile = args.OutputFile("model");
    const std::string residualFile = args.OutputFile("residual");
    const rpcli::TProfileInput input = rpcli::TakeProfileInput(args);
    args.CheckAllUsed();
    std::vector<std::string> files = args.Positional();
    if (files.size() != 1) throw rp::Error("expected one input file (see --help)");
    if (tableFile.empty()) throw rp::Error("--table LINES.tf4 is required (see --help)");
    if (iterations < 1 || iterations > 100000000)
        throw rp::Error("--iterations must be a positive number");
    o.Iterations = static_cast<int>(iterations);
    o.Protocol = protocol ? 1 : 0;
    const std::string shapeText = Choice(rp::DecomposeShapes(), shape, "shape");
    Choice(rp::DecomposeMethods(), o.Method, "method");
    Choice(rp::DecomposeBackgrounds(), background, "background");
    const int order = rp::FindBackgroundKey(background);

    rp::TKV_GetXYBuffer xy;
    std::vector<double> sigma;
    LoadForFit(files[0], o.Weight, input, xy, sigma);
    rp::TFitModel start = rp::ModelFromLineTableFile(tableFile, shape);
    std::vector<double> bgStart;
    if (!backgroundStart.empty()) {
        std::istringstream in(backgroundStart);
        for (std::string v; std::getline(in, v, ',');) bgStart.push_back(rp::ParseNumber(v, '.'));
        if (static_cast<int>(bgStart.size()) != order)
            throw rp::Error("--background-start needs " + std::to_string(order) +
                            " coefficients for --background " + background);
    }
    start.Background = rp::ModelBackground(order, bgStart);

    rp::TDecomposeFit fit;
    fit.SetData(&xy);
    fit.SetSigma(sigma);
    std::vector<std::string> memo = {rp::CaptionLine(fit.MethodCaption(o.Method))};
    fit.OnStep = [&memo](int step, double target) {
        memo.push_back(rp::ProtocolLine(step, target, '.'));
    };
    const rp::TDecomposeResult r = fit.Fit(start, o);
    // The relative target of the end point (its lines become the base values, so the start
    // vector loads them unchanged).
    fit.SetModel(r.Model);
    const double target =
        fit.Target(std::vector<double>(static_cast<size_t>(fit.VectorLength()), 1.0));

    // The model and the residual are sampled only when a file is to receive them.
    rp::TKV_GetXYBuffer model(rp::Tr("Модельный")), residual(rp::Tr("Невязка"));
    if (!modelFile.empty() || !residualFile.empty()) fit.UpdateGraph(model, residual, {});
    if (!modelFile.empty()) rpcli::SaveProfile(model, modelFile, input, io.out);
    if (!residualFile.empty()) rpcli::SaveProfile(residual, residualFile, input, io.out);

    std::ostringstream out;
    if (json) {
        out << "{\"file\": " << JsonString(files[0]) << ", \"shape\": " << JsonString(shape)
            << ", \"caption\": " << JsonString(memo[0])
            << ", \"status\": " << JsonString(r.Failed() ? "failed" : "good")
            << ", \"message\": " << JsonString(r.Failure) << ", \"target\": " << JsonNum(target)
            << ", " << JsonStats(r.Stats) << ", \"lines\": [";
        for (size_t k = 0; k < r.Lines.size(); ++k)
            out << (k ? ", " : "") << "{\"line\": " << k + 1 << ", " << JsonLine(r.Lines[k]) << "}";
        out << "], \"background\": " << JsonNumbers(r.Background)
            << ", \"sigma_background\": " << JsonNumbers(r.SigmaBackground);
        if (protocol) {
            out << ", \"protocol\": [";
            for (size_t i = 1; i < memo.size(); ++i)
                out << (i > 1 ? ", " : "") << JsonString(memo[i]);
            out << "]";
        }
        out << "}\n";
    } else {
        out << "# " << files[0] << ": " << xy.Count() << " points, " << start.Lines.size()
            << " lines of \"" << shapeText << "\"\n";
        for (const std::string& l : memo) out << "# " << l << "\n";
        out << "# target " << Num(target) << " after " << r.Stats.Evaluations << " evaluations\n";
        for (const std::string& l :
             rp::FitReport(r.Stats, r.Lines, r.Background, r.SigmaBackground, '.'))
            out << "# " << l << "\n";
        if (r.Failed()) out << "# " << r.Failure << "\n";
        rp::TStringGrid table = rp::DecomposeTable('.');
        rp::ModelToTable(r.Model, table, '.');
        for (int row = 0; row < table.RowCount(); ++row) {
            for (int c = 0; c < table.ColCount(); ++c) out << (c ? "\t" : "") << table.Cell(c, row);
            out << "\n";
        }
    }
    io.out << out.str();
    if (r.Failed()) {
        io.err << "rprofile-cli decompose: " << files[0] << ": " << r.Failure << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

namespace rpcli {

void RegisterFitCommands(CliCommands& commands) {
    commands.Add({
        "fit-single",
        "parameters of a single maximum: three estimators and four Cauchy-type fits",
        "usage: rprofile-cli fit-single IN [--anode Cu] [--method hj|lm] [--weight "
        "one|sqrt|column]\n"
        "       [--json]\n\n"
        "Measures one diffraction maximum in the profile IN and prints the table of seven rows:\n"
        "the highest point of the data, the vertex of\n"
        "the parabola through the points above 65 % of it, the centre of gravity of the points\n"
        "above half of it (its intensity is the integral), and Hooke-Jeeves fits of the symmetric\n"
        "and asymmetric Cauchy^2 and Cauchy shapes, each relative to the first two estimates.\n"
        "Each fit reports WSSR, reduced chi^2, R_p, R_wp, evaluations and the standard errors of\n"
        "its parameters, its FWHM and its area (from the covariance at the end point, scaled by\n"
        "the reduced chi^2). A fit whose end point cannot stand (as decompose judges it) keeps\n"
        "its row empty, is reported as failed and makes the exit status 1.\n"
        "Columns: position (2theta), interplanar spacing d = (lambda/2)/sin(theta), intensity,\n"
        "half-width (mean of both sides for the asymmetric shapes) and asymmetry (left/right).\n"
        "Lines starting with # are the result memo.\n"
        "--anode NAME  Cr, Fe, Co, Ni, Cu, Mo or Ag: its K-alpha1 wavelength; default the anode\n"
        "              of the file's wavelength, else Cu\n"
        "--method      hj: Hooke-Jeeves (default), lm: Levenberg-Marquardt from the estimates\n"
        "--weight      one: sigma = 1 (default), sqrt: sigma = sqrt(y), column: sigma from the\n"
        "              third column of the file (or the S of --columns X,Y,S)\n"
        "--json        the table, the fits' numbers (statistics, parameters and their errors;\n"
        "              rp and rwp as fractions) and the memo as one JSON object\n" +
            ProfileInputHelp(),
        RunFitSingle,
        kBatchReport,
    });
    commands.Add({
        "decompose",
        "decomposition of overlapping maxima into analytic lines",
        "usage: rprofile-cli decompose IN --table LINES.tf4 [--shape KEY] [--method opti|opti46|\n"
        "       opti108|lm] [--background none|constant|linear|quadratic] [--weight one|sqrt|\n"
        "       column] [--background-start A0,A1,…] [--iterations N] [--min-step X] [--start-step "
        "X] [--error X] [--protocol]\n"
        "       [--model OUT] [--residual OUT] [--json]\n\n"
        "Represents the profile IN as the sum of the lines of LINES.tf4 (a table file: a title\n"
        "line, then per line its position, intensity and half-width, and for shapes with more\n"
        "parameters the right width, exponent or mixing where given; any number of lines) and a\n"
        "polynomial background a0 + a1*x + a2*x^2, and refines them all at once. Levenberg-\n"
        "Marquardt (lm) fits the parameters themselves, keeping heights and widths positive;\n"
        "the direct-search methods move factors on the start values, minimising\n"
        "sum w (y - model)^2 / sum w y^2. Prints the fitted table, the relative residual, and\n"
        "WSSR, reduced chi^2, R_p, R_wp with the standard errors of every line's position,\n"
        "height, FWHM, area and own parameters (from the covariance at the end point, scaled\n"
        "by the reduced chi^2).\n"
        "A fit whose end point cannot stand (a parameter that is not a number, a line whose\n"
        "centre left the points, a line wider than their range or narrower than their\n"
        "spacing) is reported as failed (\"status\": \"failed\" and its \"message\" in the JSON)\n"
        "with exit status 1.\n"
        "--shape       gauss, koshi, koshi15 (default), koshi2, pearson (Pearson VII, free\n"
        "              exponent), pvoigt (pseudo-Voigt, free mixing) and the asymmetric forms\n"
        "              gauss_a, koshi_a, koshi15_a, koshi2_a, pearson_a, pvoigt_a\n"
        "--method      opti: Hooke-Jeeves (default), opti46: Nelder-Mead, opti108: Powell,\n"
        "              lm: Levenberg-Marquardt\n"
        "--background  none (default), constant, linear or quadratic, fitted with the lines\n"
        "--background-start A0[,A1[,A2]]  the background's start (default 0)\n"
        "--weight      one: sigma = 1 (default), sqrt: sigma = sqrt(y), column: sigma from the\n"
        "              third column of the file (or the S of --columns X,Y,S)\n"
        "--iterations  limit on target evaluations (default 1000; for lm its iterations, 200)\n"
        "--min-step    smallest step (default 1e-5), --start-step first step (default 0.1),\n"
        "--error       target (spread for Nelder-Mead) at which the search stops (default 1e-8)\n"
        "--protocol    list every evaluation (I = its number, E = the target)\n"
        "--model OUT, --residual OUT  write the model (at the data abscissas but the last) and\n"
        "              the residual, the format chosen by the extension of OUT\n"
        "--json        the result as one JSON object: status, message, method, evaluations,\n"
        "              wssr, chi2_red, rp and rwp (fractions), lines with position, height,\n"
        "              fwhm, area, their sigma_ and the shape's own parameters, at_bound (the\n"
        "              parameters that ended on a bound: a height at 0, a mixing at 0 or 1),\n"
        "              background, sigma_background\n" +
            ProfileInputHelp(),
        RunDecompose,
        kBatchReport,
    });
}

}  // namespace rpcli
