// rprofile-cli fit-single / decompose: the parameters of a single maximum with the four
// Cauchy-type fits, and the decomposition of overlapping maxima into analytic lines.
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
#include "core/files/Anodes.h"
#include "core/files/TextFormats.h"
#include "core/files/Tf4Table.h"
#include "core/fitting/DecomposeFit.h"
#include "core/fitting/SingleMaxFit.h"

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

int RunFitSingle(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    const bool json = args.Flag("json");
    const std::string anodeName = args.Value("anode", "Cu");
    args.CheckAllUsed();
    std::vector<std::string> files = args.Positional();
    if (files.size() != 1) throw rp::Error("expected one input file (see --help)");
    const rp::TAnodeRec& anode = FindAnode(anodeName);
    const double lambda = rp::GetLalfa1(anode.Z);

    rp::TKV_GetXYBuffer xy;
    rpcli::LoadProfile(xy, files[0], rpcli::kDatIsText);
    rp::TSingleMaxFit fit;
    fit.SetSource(&xy);
    rp::TStringGrid table = rp::SingleMaxTable();
    std::vector<std::string> memo;
    if (!fit.Refresh(table, memo, lambda, '.'))
        throw rp::Error("the maximum could not be located (error code " +
                        std::to_string(fit.CalcMaxSt.ErrorCode()) + ")");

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
        for (int i = 0; i < 4; ++i) {
            rp::TKV_GetXY_Func& f = fit.Shape(i);
            rp::TKV_Optimization_39& o = fit.Minimiser(i);
            out << (i ? ", " : "") << "{\"shape\": " << JsonString(table.Cell(0, 4 + i))
                << ", \"Position\": " << JsonNum(f.Position())
                << ", \"Multiplier\": " << JsonNum(f.Multiplier())
                << ", \"Width_Left\": " << JsonNum(f.Width_Left())
                << ", \"Width_Right\": " << JsonNum(f.Width_Right())
                << ", \"target\": " << JsonNum(o.TargetValue)
                << ", \"evaluations\": " << o.IterCount() << "}";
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
    }
    io.out << out.str();
    return 0;
}

std::string Choice(const std::vector<rp::TDecomposeChoice>& list, const std::string& key,
                   const char* what) {
    std::string known;
    for (const auto& c : list) {
        if (key == c.key) return c.text;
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
    o.Shape = args.Value("shape", o.Shape);
    o.Method = args.Value("method", o.Method);
    const long long iterations = args.Integer("iterations", o.Iterations);
    o.MinStep = args.Number("min-step", o.MinStep);
    o.StartStep = args.Number("start-step", o.StartStep);
    o.Error = args.Number("error", o.Error);
    const std::string modelFile = args.Value("model");
    const std::string residualFile = args.Value("residual");
    args.CheckAllUsed();
    std::vector<std::string> files = args.Positional();
    if (files.size() != 1) throw rp::Error("expected one input file (see --help)");
    if (tableFile.empty()) throw rp::Error("--table LINES.tf4 is required (see --help)");
    if (iterations < 1 || iterations > 100000000)
        throw rp::Error("--iterations must be a positive number");
    o.Iterations = static_cast<int>(iterations);
    o.Protocol = protocol ? 1 : 0;
    const std::string shapeText = Choice(rp::DecomposeShapes(), o.Shape, "shape");
    Choice(rp::DecomposeMethods(), o.Method, "method");

    rp::TKV_GetXYBuffer xy;
    rpcli::LoadProfile(xy, files[0], rpcli::kDatIsText);
    rp::TStringGrid table = rp::DecomposeTable('.');
    rp::LoadTableFile(table, tableFile, rp::toSkipRow0 | rp::toSkipCol0, rp::kDecomposeMaxLines + 1,
                      '.');
    if (table.RowCount() - 1 > rp::kDecomposeMaxLines) {
        io.err << "rprofile-cli decompose: " << tableFile << ": only the first "
               << rp::kDecomposeMaxLines << " lines are used\n";
        table.SetRowCount(rp::kDecomposeMaxLines + 1);
    }
    rp::RenumberTable(table);
    const int m = table.RowCount() - 1;
    if (m < 1) throw rp::Error(tableFile + ": the table holds no lines");

    rp::TDecomposeFit fit;
    fit.SetData(&xy);
    std::vector<std::string> memo;
    fit.Calculate(table, m, o, '.', memo);
    rp::TKV_Optimization* opti = fit.FindMinimiser(o.Method);
    // The target of the lines as written in the table (they become the base values, so the
    // start vector loads them unchanged).
    fit.TableToFunc(table, m, '.');
    const double target = fit.Target(std::vector<double>(static_cast<size_t>(3 * m), 1.0));

    rp::TKV_GetXYBuffer model("Модельный"), residual("Невязка");
    rp::TKV_GetXY* none[rp::kDecomposeMaxLines] = {};
    fit.UpdateGraph(model, residual, none);
    if (!modelFile.empty()) rp::SaveByExtension(model, modelFile);
    if (!residualFile.empty()) rp::SaveByExtension(residual, residualFile);

    std::ostringstream out;
    if (json) {
        out << "{\"file\": " << JsonString(files[0]) << ", \"points\": " << xy.Count()
            << ", \"shape\": " << JsonString(o.Shape) << ", \"method\": " << JsonString(o.Method)
            << ", \"caption\": " << JsonString(opti->Caption) << ", \"target\": " << JsonNum(target)
            << ", \"evaluations\": " << opti->IterCount() << ", \"lines\": [";
        for (int k = 1; k <= m; ++k) {
            const rp::TKV_GetXY_Func& f = fit.Line(k);
            out << (k > 1 ? ", " : "") << "{\"line\": " << k
                << ", \"Position\": " << JsonNum(f.Position())
                << ", \"Multiplier\": " << JsonNum(f.Multiplier())
                << ", \"Width_LR\": " << JsonNum(f.Width_LR()) << "}";
        }
        out << "]";
        if (protocol) {
            out << ", \"protocol\": [";
            for (size_t i = 1; i < memo.size(); ++i)
                out << (i > 1 ? ", " : "") << JsonString(memo[i]);
            out << "]";
        }
        out << "}\n";
    } else {
        out << "# " << files[0] << ": " << xy.Count() << " points, " << m << " lines of \""
            << shapeText << "\"\n";
        for (const std::string& l : memo) out << "# " << l << "\n";
        out << "# target " << Num(target) << " after " << opti->IterCount() << " evaluations\n";
        for (int r = 0; r <= m; ++r) {
            for (int c = 0; c < rp::kDecomposeCols; ++c) out << (c ? "\t" : "") << table.Cell(c, r);
            out << "\n";
        }
    }
    io.out << out.str();
    return 0;
}

}  // namespace

namespace rpcli {

void RegisterFitCommands(CliCommands& commands) {
    commands.Add({
        "fit-single",
        "parameters of a single maximum: three estimators and four Cauchy-type fits",
        "usage: rprofile-cli fit-single IN [--anode Cu] [--json]\n\n"
        "Measures one diffraction maximum in the profile IN (.txt .dat .tf1 .tx5 .frm .drn .da3\n"
        ".s2d) and prints the table of seven rows: the highest point of the data, the vertex of\n"
        "the parabola through the points above 65 % of it, the centre of gravity of the points\n"
        "above half of it (its intensity is the integral), and Hooke-Jeeves fits of the symmetric\n"
        "and asymmetric Cauchy^2 and Cauchy shapes, each relative to the first two estimates.\n"
        "Columns: position (2theta), interplanar spacing d = (lambda/2)/sin(theta), intensity,\n"
        "half-width (mean of both sides for the asymmetric shapes) and asymmetry (left/right).\n"
        "Lines starting with # are the result memo.\n"
        "--anode NAME  Cr, Fe, Co, Ni, Cu (default), Mo or Ag: its K-alpha1 wavelength\n"
        "--json        the table, the fitted parameters and the memo as one JSON object",
        RunFitSingle,
        kBatchReport,
    });
    commands.Add({
        "decompose",
        "decomposition of overlapping maxima into up to twelve analytic lines",
        "usage: rprofile-cli decompose IN --table LINES.tf4 [--shape gauss|koshi|koshi15|koshi2]\n"
        "       [--method opti|opti46|opti108] [--iterations N] [--min-step X] [--start-step X]\n"
        "       [--error X] [--protocol] [--model OUT] [--residual OUT] [--json]\n\n"
        "Represents the profile IN as the sum of the lines of LINES.tf4 (a table file: a title\n"
        "line, then per line its position, intensity and half-width; at most 12 lines) and\n"
        "refines all positions, intensities and half-widths at once, each as a factor on its\n"
        "start value, minimising sum (y - model)^2 / sum y^2 over all points. Prints the fitted\n"
        "table and the relative residual.\n"
        "--shape       line shape: Gauss, Cauchy, Cauchy^1.5 (koshi15, default), Cauchy^2\n"
        "--method      opti: Hooke-Jeeves (default), opti46: Nelder-Mead, opti108: Powell\n"
        "--iterations  limit on target evaluations (default 1000)\n"
        "--min-step    smallest step (default 1e-5), --start-step first step (default 0.1),\n"
        "--error       target (spread for Nelder-Mead) at which the search stops (default 1e-8)\n"
        "--protocol    list every evaluation (I = its number, E = the target)\n"
        "--model OUT, --residual OUT  write the model (at the data abscissas but the last) and\n"
        "              the residual, the format chosen by the extension of OUT\n"
        "--json        the result as one JSON object",
        RunDecompose,
        kBatchReport,
    });
}

}  // namespace rpcli
