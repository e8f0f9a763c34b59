// rprofile-cli fit-single / decompose: the parameters of a single maximum with the four
// Cauchy-type fits, and the decomposition of overlapping maxima into analytic lines.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>

#include "cli/CliCsv.h"
#include "cli/CliInput.h"
#include "cli/CliRange.h"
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
#include "core/formats/ProfileFormats.h"
#include "core/json/FitJson.h"
#include "core/json/JsonWriter.h"

namespace {

using rpcli::FindAnode;
using rpcli::Num;

// A memo or header text on one output line.
std::string OneLine(std::string s) {
    // Each pass turns one CR LF pair into a single space, so "a\r\nb" becomes "a b". The loop ends
    // because a replacement never creates a new pair; a lone CR or LF stays as it is.
    for (size_t p; (p = s.find("\r\n")) != std::string::npos;) s.replace(p, 2, " ");
    return s;
}

using rp::TJson;

// The weight of --weight.
int WeightOption(const std::string& key) {
    // A negative index means that the key is unknown. A known one becomes the weight code that
    // LoadForFit compares with rp::wtColumn and that the fit receives in its options.
    const int w = rp::FindWeightKey(key);
    if (w < 0) throw rpcli::UsageError("unknown weight '" + key + "' (one|sqrt|column)");
    return w;
}

// The abscissas of --range A B; without the option every point.
struct TFitRange {
    // Infinite limits let one comparison serve both cases: without --range no finite abscissa
    // falls outside them, so callers need no separate flag for "no range".
    double From = -std::numeric_limits<double>::infinity();
    double To = std::numeric_limits<double>::infinity();
};

// The profile of IN through the format table, within the range, with the deviations of its
// points when the weights come from a column (the one of --columns X,Y,S, by default the third).
void LoadForFit(const std::string& file, int weight, const rpcli::TProfileInput& input,
                const TFitRange& range, rp::TKV_GetXY& xy, std::vector<double>& sigma) {
    // Works on a copy, because the column choice below concerns this loading only; RunDecompose
    // later passes its own unchanged input to SaveProfile.
    rpcli::TProfileInput in = input;
    // A Sigma column of 0 means that none was chosen. An S of 5 from --columns stays 5, and only a
    // missing one becomes 3.
    if (weight == rp::wtColumn && in.Options.Columns.Sigma == 0) in.Options.Columns.Sigma = 3;
    // With the other weights an S given in --columns is cleared, so no column of deviations is
    // requested that the fit would not use.
    if (weight != rp::wtColumn) in.Options.Columns.Sigma = 0;
    rp::TLoadedProfile p = rpcli::LoadProfileData(file, in);
    // The loader may return a profile without deviations, which weighting by column cannot do
    // without, so this stops here with the file's name instead of passing an empty vector to the
    // fit.
    if (weight == rp::wtColumn && p.Sigma.empty())
        throw rp::Error(file + ": --weight column needs a column of standard deviations of y");
    // The cut comes before both copies below, so the deviations and the points are taken from the
    // same reduced profile. Reversing the order would hand the fit deviations of points that are
    // no longer there.
    rpcli::KeepRange(p, range.From, range.To, file);
    // Must be copied before the next line moves p away; after the move its members can no longer
    // be relied on.
    sigma = p.Sigma;
    rp::PutIntoArray(xy, std::move(p));
}

// Loads the profile, lets MeasureSingleMax do all estimates and fits in one call, and reports the
// outcome. The JSON object is the source of the --json and --csv outputs, while the text output
// prints the ready table of the measurement. A failed fit does not suppress the output; it only
// changes the exit status at the end.
int RunFitSingle(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    const bool json = args.Flag("json");
    const bool quiet = args.Flag("quiet");
    const std::string csvFile = args.OutputFile("csv");
    const std::string anodeName = args.Value("anode");
    if (!anodeName.empty()) FindAnode(anodeName);  // a bad name fails before the reading
    rp::TSingleMaxOptions options;
    options.Method = rpcli::TakeMethod(args, "opti", {"opti", "opti46", "opti108", "lm"});
    options.Weight = WeightOption(args.Value("weight", "one"));
    TFitRange range;
    rpcli::TakeRange(args, range.From, range.To);
    const rpcli::TProfileInput input = rpcli::TakeProfileInput(args);
    args.CheckAllUsed();
    std::vector<std::string> files = args.Positional();
    if (files.size() != 1) throw rpcli::UsageError("expected one input file (see --help)");
    // With --csv - the rows take the place of the text on the output, where the JSON object would
    // go too, so the combination is checked before any work is done.
    rpcli::CheckCsvBesideJson(csvFile, json);

    rp::TKV_GetXYBuffer xy;
    // Fills options.Sigma along with xy, so it has to run before MeasureSingleMax reads the
    // options. With weights other than column the vector is not asked for.
    LoadForFit(files[0], options.Weight, input, range, xy, options.Sigma);
    // Can only be settled after the loading, since without --anode the choice rests on the
    // wavelength stored with the profile. The K-alpha1 value of this anode then turns positions
    // into spacings d.
    const rp::TAnodeRec& anode = rpcli::NamedOrFileAnode(anodeName, xy.FWavelength);
    const double lambda = rp::GetLalfa1(anode.Z);
    const rp::TSingleMaxMeasure measure = rp::MeasureSingleMax(xy, options, lambda);
    const rp::TSingleMaxResult& result = measure.Result;
    const rp::TStringGrid& table = measure.Table;
    TJson j = {{"file", files[0]}};
    // Built for the text output as well, because the CSV rows below are drawn from it. The method
    // goes in as the key chosen on the command line.
    j.update(rp::SingleMaxJson(measure, anode.Name, lambda, xy.Count(), options.Method));
    if (!csvFile.empty()) {
        // Copies the entries, so j stays whole for --json. The estimators come first and the fits
        // after them, which gives the CSV the same seven rows as the help describes: three
        // estimators and four fits.
        std::vector<TJson> rows(j["estimators"].begin(), j["estimators"].end());
        rows.insert(rows.end(), j["fits"].begin(), j["fits"].end());
        rpcli::WriteCsv(rows, csvFile, io.out);
    }
    // The report is collected here and written in one go at the end, so an exception while it is
    // being formatted leaves no half-printed text behind.
    std::ostringstream out;
    if (json) {
        rp::PrintJson(out, j);
    } else if (rpcli::IsStdStream(csvFile)) {
        // the table went to the output
    } else {
        if (!quiet)
            out << "# " << files[0] << ": " << xy.Count() << " points, anode " << anode.Name
                << " (lambda = " << Num(lambda) << " A)\n";
        // Cell takes the column first and the row second. The tab goes before every column but the
        // first, so a row has no trailing tab, and an empty cell of a failed fit still keeps its
        // place.
        for (int r = 0; r < rp::kSingleMaxRows; ++r) {
            for (int c = 0; c < rp::kSingleMaxCols; ++c)
                out << (c ? "\t" : "") << OneLine(table.Cell(c, r));
            out << "\n";
        }
        if (!quiet) {
            // Memo entries can hold line breaks; without OneLine their later parts would start
            // without # and be read as table rows.
            for (const std::string& l : measure.Memo) out << "# " << OneLine(l) << "\n";
            for (const std::string& l : rp::SingleMaxReport(result, '.')) out << "# " << l << "\n";
        }
    }
    io.out << out.str();
    int failed = 0;
    // A fit that was not carried out is not a failure, hence the test of Done. Each failed one
    // gets its own line on the error stream, even with --quiet, but the status is 1 whether one or
    // four of them failed.
    for (const rp::TSingleFitResult& r : result.Fits)
        if (r.Done && r.Failed()) {
            io.err << "rprofile-cli fit-single: " << files[0] << ": " << r.Label << ": "
                   << r.Failure << "\n";
            ++failed;
        }
    return failed > 0 ? 1 : 0;
}

// The text of a key of `list`.
std::string ChoiceText(const std::vector<rp::TDecomposeChoice>& list, const std::string& key) {
    // Looks the key up in order and returns its caption in the current language. A key that is not
    // in the list is returned unchanged, so the heading always has something to show.
    for (const auto& c : list)
        if (key == c.key) return rp::Tr(c.text);
    return key;
}

// Refines all lines and the background together from start values that come from two places: the
// line table for the lines and --background-start for the background. Options are settled first,
// then the profile is loaded, then the start model is assembled, and RunDecomposition does the
// fit. Curve files and CSV are written before the report, and a failed fit still produces all of
// them before status 1 is returned.
int RunDecompose(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    const bool json = args.Flag("json");
    const bool quiet = args.Flag("quiet");
    const bool protocol = args.Flag("protocol");
    const std::string csvFile = args.OutputFile("csv");
    // The table is an input here, so it is taken as a plain value and not as an output file as in
    // find-peaks. Whether it was given at all is checked below.
    const std::string tableFile = args.Value("table");
    rp::TDecomposeOptions o;
    const std::string shape = rpcli::TakeShape(args, "shape", rp::kDecomposeDefaultShape);
    o.Method = rpcli::TakeMethod(args, o.Method, {"opti", "opti46", "opti108", "lm"});
    // The default depends on the method, which must therefore be taken first: 200 for lm,
    // otherwise the preset of the options. The upper limit of 100000000 fits into a 32-bit int, so
    // the later cast loses nothing.
    const long long iterations =
        args.Integer("iterations", o.Method == "lm" ? 200 : o.Iterations, 1, 100000000);
    // The current values of the options serve as defaults, and the three results are written back
    // into them.
    rpcli::TakeSearchSteps(args, o.MinStep, o.StartStep, o.Error);
    const std::string background =
        args.Choice("background", {"none", "constant", "linear", "quadratic"}, "none");
    const std::string backgroundStart = args.Value("background-start");
    o.Weight = WeightOption(args.Value("weight", "one"));
    const std::string modelFile = args.OutputFile("model");
    const std::string residualFile = args.OutputFile("residual");
    TFitRange range;
    rpcli::TakeRange(args, range.From, range.To);
    const rpcli::TProfileInput input = rpcli::TakeProfileInput(args);
    args.CheckAllUsed();
    std::vector<std::string> files = args.Positional();
    if (files.size() != 1) throw rpcli::UsageError("expected one input file (see --help)");
    if (tableFile.empty()) throw rpcli::UsageError("--table LINES.tf4 is required (see --help)");
    rpcli::CheckCsvBesideJson(csvFile, json);
    o.Iterations = static_cast<int>(iterations);
    o.Protocol = protocol ? 1 : 0;
    const std::string shapeText = ChoiceText(rp::DecomposeShapes(), shape);
    // Used below as the number of coefficients that --background-start must supply, and again when
    // the background of the start model is built.
    const int order = rp::FindBackgroundKey(background);

    rp::TKV_GetXYBuffer xy;
    std::vector<double> sigma;
    LoadForFit(files[0], o.Weight, input, range, xy, sigma);
    // Gives the lines and their start values. Their number comes from the file alone, and the
    // shape decides which parameters each line has.
    rp::TFitModel start = rp::ModelFromLineTableFile(tableFile, shape);
    std::vector<double> bgStart;
    if (!backgroundStart.empty()) {
        std::istringstream in(backgroundStart);
        // Splits at commas: "10,0.5" gives 10 and 0.5. An empty piece between two commas goes to
        // TryParseNumber like any other text, while a comma at the very end adds no piece. The
        // decimal sign is always '.', since the comma is taken as the separator.
        for (std::string v; std::getline(in, v, ',');) {
            double a = 0;
            if (!rp::TryParseNumber(v, a, '.'))
                throw rpcli::UsageError("--background-start wants numbers A0,A1,..., not '" + v +
                                        "'");
            bgStart.push_back(a);
        }
        // The count must match exactly: too few values are not filled up and surplus ones are not
        // dropped. Without the option this check is skipped and bgStart stays empty, which the
        // help describes as a start at 0.
        if (static_cast<int>(bgStart.size()) != order)
            throw rpcli::UsageError("--background-start needs " + std::to_string(order) +
                                    " coefficients for --background " + background);
    }
    // Set after the lines are read, so the background of the start model is the one from the
    // command line, whatever the reading of the table put there.
    start.Background = rp::ModelBackground(order, bgStart);

    // The model and the residual are sampled only when a file is to receive them.
    rp::TKV_GetXYBuffer model(rp::Tr("Модельный")), residual(rp::Tr("Невязка"));
    // Asking for either file has both curves sampled, as the pair of pointers is passed or
    // withheld together.
    const bool curves = !modelFile.empty() || !residualFile.empty();
    const rp::TDecomposeRun run = rp::RunDecomposition(
        xy, sigma, start, o, curves ? &model : nullptr, curves ? &residual : nullptr);
    const rp::TDecomposeResult& r = run.Result;
    // Saved before the outcome is looked at, so the curves of a failed fit can be inspected too.
    // The original input options are passed, without the changes LoadForFit made to its copy.
    if (!modelFile.empty()) rpcli::SaveProfile(model, modelFile, input, io.out);
    if (!residualFile.empty()) rpcli::SaveProfile(residual, residualFile, input, io.out);

    TJson j = {{"file", files[0]}};
    j.update(rp::DecomposeJson(run, shape, background, protocol));
    // Takes only the lines, one row each, so background and statistics do not appear in the CSV.
    // They are copied, which leaves j complete for the JSON output.
    if (!csvFile.empty())
        rpcli::WriteCsv(std::vector<TJson>(j["lines"].begin(), j["lines"].end()), csvFile, io.out);
    std::ostringstream out;
    if (json) {
        rp::PrintJson(out, j);
    } else if (rpcli::IsStdStream(csvFile)) {
        // the table went to the output
    } else {
        if (!quiet) {
            // Counts the lines of the start table, with the number of points left after --range.
            out << "# " << files[0] << ": " << xy.Count() << " points, " << start.Lines.size()
                << " lines of \"" << shapeText << "\"\n";
            out << "# " << rp::CaptionLine(run.MethodCaption) << "\n";
            // The --protocol flag is not tested here: it went into the run as o.Protocol, and
            // whatever steps came back are listed.
            for (const auto& [step, target] : run.Steps)
                out << "# " << rp::ProtocolLine(step, target, '.') << "\n";
            out << "# target " << Num(run.Target) << " after " << r.Stats.Evaluations
                << " evaluations\n";
            for (const std::string& l :
                 rp::FitReport(r.Stats, r.Lines, r.Background, r.SigmaBackground, '.'))
                out << "# " << l << "\n";
            // Part of the # lines and so dropped by --quiet; the same reason goes to the error
            // stream below in any case.
            if (r.Failed()) out << "# " << r.Failure << "\n";
        }
        // The table starts as an empty frame made by DecomposeTable, and ModelToTable then enters
        // the fitted model. The row count is read after that, so the loop follows the number of
        // lines in the result.
        rp::TStringGrid table = rp::DecomposeTable('.');
        rp::ModelToTable(r.Model, table, '.');
        for (int row = 0; row < table.RowCount(); ++row) {
            for (int c = 0; c < table.ColCount(); ++c) out << (c ? "\t" : "") << table.Cell(c, row);
            out << "\n";
        }
    }
    io.out << out.str();
    // Comes after the output on purpose of order: the report is complete before the message and
    // the status 1 tell that its end point does not stand.
    if (r.Failed()) {
        io.err << "rprofile-cli decompose: " << files[0] << ": " << r.Failure << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

namespace rpcli {

// Enters both commands with their help. The defaults quoted in these texts, such as 200 iterations
// for lm, are plain words, so a change in the code above has to be repeated here.
void RegisterFitCommands(CliCommands& commands) {
    commands.Add({
        "fit-single",
        "parameters of a single maximum: three estimators and four Cauchy-type fits",
        "usage: rprofile-cli fit-single IN [--anode Cu] [--method hj|nm|powell|lm]\n"
        "       [--weight one|sqrt|column] [--range A B] [--csv OUT.csv] [--json] [--quiet]\n\n"
        "Measures one diffraction maximum in the profile IN and prints the table of seven rows:\n"
        "the highest point of the data, the vertex of\n"
        "the parabola through the points above 65 % of it, the centre of gravity of the points\n"
        "above half of it (its intensity is the integral), and fits of the symmetric and\n"
        "asymmetric Cauchy^2 and Cauchy shapes (modified_lorentzian, lorentzian,\n"
        "split_modified_lorentzian, split_lorentzian), each relative to the first two estimates.\n"
        "Each fit reports WSSR, reduced chi^2, R_p, R_wp, evaluations and the standard errors of\n"
        "its parameters, its FWHM and its area (from the covariance at the end point, scaled by\n"
        "the reduced chi^2). A fit whose end point cannot stand (as decompose judges it) keeps\n"
        "its row empty, is reported as failed and makes the exit status 1.\n"
        "Columns: position (2theta), interplanar spacing d = (lambda/2)/sin(theta), intensity,\n"
        "half-width (mean of both sides for the asymmetric shapes) and asymmetry (left/right).\n"
        "Lines starting with # are the result memo.\n"
        "--anode NAME  Cr, Fe, Co, Ni, Cu, Mo or Ag: its K-alpha1 wavelength; default the anode\n"
        "              of the file's wavelength, else Cu\n"
        "--method      hj: Hooke-Jeeves (default), nm: Nelder-Mead, powell: Powell's conjugate\n"
        "              directions, lm: Levenberg-Marquardt from the estimates (opti, opti46 and\n"
        "              opti108 name the first three as well)\n"
        "--weight      one: sigma = 1 (default), sqrt: sigma = sqrt(y), column: sigma from the\n"
        "              third column of the file (or the S of --columns X,Y,S)\n"
        "--range A B   measure only the points with A <= x <= B\n"
        "--csv OUT     the table as CSV, one row per estimator and fit (the keys of the JSON,\n"
        "              with the sigma_ columns); \"-\": to the output, in place of the text\n"
        "--json        the estimators, the fits' numbers (statistics, parameters and their\n"
        "              errors; rp and rwp as fractions) and the memo as one JSON object\n"
        "              (doc/json.md)\n"
        "--quiet       leave out the lines starting with #\n" +
            ProfileInputHelp(),
        RunFitSingle,
        kBatchReport,
    });
    // The step defaults and the 1000 evaluations named in this help come from TDecomposeOptions,
    // not from this file, and need to be kept in step with it.
    commands.Add({
        "decompose",
        "decomposition of overlapping maxima into analytic lines",
        "usage: rprofile-cli decompose IN --table LINES.tf4 [--shape NAME]\n"
        "       [--method hj|nm|powell|lm] [--background none|constant|linear|quadratic]\n"
        "       [--weight one|sqrt|column] [--background-start A0,A1,…] [--iterations N]\n"
        "       [--min-step X] [--start-step X] [--error X] [--range A B] [--protocol]\n"
        "       [--model OUT] [--residual OUT] [--csv OUT.csv] [--json] [--quiet]\n\n"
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
        "spacing) is reported as failed (\"status\": \"failed\" and its \"status_text\" in the\n"
        "JSON)\n"
        "with exit status 1.\n"
        "--shape       gauss, lorentzian (Cauchy), intermediate_lorentzian (Cauchy^1.5, the\n"
        "              default), modified_lorentzian (Cauchy^2), pearson7 (Pearson VII, free\n"
        "              exponent), pvoigt (pseudo-Voigt, free mixing) and the asymmetric forms\n"
        "              split_gauss, split_lorentzian, ... split_pvoigt; the keys of the tables\n"
        "              (koshi, koshi15, koshi2, pearson, gauss_a, koshi_a, ...) as well\n"
        "--method      hj: Hooke-Jeeves (default), nm: Nelder-Mead, powell: Powell's conjugate\n"
        "              directions, lm: Levenberg-Marquardt (opti, opti46, opti108 name the\n"
        "              first three as well)\n"
        "--background  none (default), constant, linear or quadratic, fitted with the lines\n"
        "--background-start A0[,A1[,A2]]  the background's start (default 0)\n"
        "--weight      one: sigma = 1 (default), sqrt: sigma = sqrt(y), column: sigma from the\n"
        "              third column of the file (or the S of --columns X,Y,S)\n"
        "--range A B   fit only the points with A <= x <= B\n"
        "--iterations  limit on target evaluations (default 1000; for lm its iterations, 200)\n"
        "--min-step    smallest step (default 1e-5), --start-step first step (default 0.1),\n"
        "--error       target (spread for Nelder-Mead) at which the search stops (default 1e-8)\n"
        "--protocol    list every evaluation (I = its number, E = the target)\n"
        "--model OUT, --residual OUT  write the model (at the data abscissas but the last) and\n"
        "              the residual, the format chosen by the extension of OUT\n"
        "--csv OUT     the lines as CSV, one row per line (the keys of the JSON's lines, with\n"
        "              the sigma_ columns); \"-\": to the output, in place of the text table\n"
        "--json        the result as one JSON object: status, status_text, method,\n"
        "              evaluations, wssr, chi2_red, rp and rwp (fractions), lines with\n"
        "              position, height, fwhm, area, their sigma_ and the shape's own\n"
        "              parameters, at_bound (the parameters that ended on a bound: a height\n"
        "              at 0, a mixing at 0 or 1), background, sigma_background; with\n"
        "              --protocol the evaluations as {step, target} (doc/json.md)\n"
        "--quiet       leave out the lines starting with #\n" +
            ProfileInputHelp(),
        RunDecompose,
        kBatchReport,
    });
}

}  // namespace rpcli
