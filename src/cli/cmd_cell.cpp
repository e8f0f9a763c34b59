// rprofile-cli fit-cell: a whole pattern fitted with line positions tied to the phases' cells.
#include <cctype>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

#include "cli/Batch.h"
#include "cli/CliInput.h"
#include "cli/CliRange.h"
#include "cli/CliRegistry.h"
#include "core/common/AtomicSave.h"
#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/crystallography/CellFit.h"
#include "core/crystallography/CellReport.h"
#include "core/crystallography/CellSeries.h"
#include "core/fitting/SumModel.h"
#include "core/json/FitJson.h"
#include "core/json/JsonWriter.h"
#include "core/model/ShapeTable.h"
#include "core/series/CellSeriesParts.h"
#include "core/series/CellSeriesTable.h"
#include "core/series/SeriesTableFile.h"

namespace {

using rp::TJson;
using rpcli::Num;

// Fits whole patterns with line positions tied to the cells of the phases in a file, one pattern
// in RunFitCell or a series in RunCellSeries. Both gather the shared options into a TCellCommand,
// call CheckAllUsed before asking for the file names, check the output names against the inputs,
// load the phases and settle one wavelength through CellLambda. ReadCellPoints then supplies the
// points, the core functions do the fitting, and Json, Text or SeriesTextRow format the result. A
// failed fit is still reported and makes the exit status 1, while faults of arguments or files
// travel as exceptions.
struct TRange {
    // TakeRange leaves both bounds alone without --range, so these defaults let abscissas of any
    // ordinary size through KeepRange.
    double From = -1e300, To = 1e300;
};

// The result as one JSON object; `index`, the pattern's place in a series (-1: none).
std::string Json(const std::string& file, const std::string& shape, double lambda,
                 const rp::TCellFitResult& r, const std::vector<rp::TPhase>& phases,
                 int index = -1) {
    TJson j = {{"file", file}};
    // Place 0 is the first pattern of a series and must be written, so only a negative index
    // leaves the key out, as it does for fit-cell.
    if (index >= 0) j["index"] = index;
    j.update(rp::CellFitJson(r, phases, shape, lambda));
    return rp::JsonText(j) + "\n";
}

// Builds the report in order: statistics and background as # lines, which quiet drops, then a line
// of cell parameters per phase, the zero shift, and a tab-separated row per fitted line. It
// returns a string rather than writing, so the caller chooses the stream.
std::string Text(const std::string& file, const std::string& shape, double lambda,
                 const rp::TCellFitResult& r, const std::vector<rp::TPhase>& phases, bool quiet) {
    std::ostringstream o;
    if (!quiet) {
        o << "# " << file << ": " << r.Stats.Points << " points, " << r.Lines.size() << " lines of "
          << shape << ", lambda = " << Num(lambda) << "\n";
        const std::vector<std::string> report =
            rp::FitReport(r.Stats, {}, r.Background, r.SigmaBackground, '.');
        for (const std::string& l : report) o << "# " << l << "\n";
        // A failed fit keeps its numbers in the report below. With quiet this line is missing, but
        // RunFitCell names the failure on the error stream in either case.
        if (r.Failed()) o << "# " << r.Failure << "\n";
    }
    for (const rp::TPhaseResult& p : r.Phases)
        o << p.Name << " " << rp::CrystalSystemKey(p.System) << ":  "
          << rp::CellParamsText(p, '.', "(fixed)") << "\n";
    o << "zero shift = " << rp::ValueWithError(r.ZeroShift, r.SigmaZeroShift, '.') << "\n"
      << "# phase\th k l\td\tposition\theight\tfwhm\tarea\n";
    for (const rp::TCellLine& l : r.Lines) {
        const rp::TLineResult& v = l.Line;
        // l.Phase is an index into the phase list, so `phases` must be the very list, in the same
        // order, that the fit was given.
        o << phases[size_t(l.Phase)].Name << "\t" << rp::HklText(l.Hkl) << "\t" << Num(l.Spacing)
          << "\t" << rp::ValueWithError(v.Position, v.SigmaPosition, '.') << "\t"
          << rp::ValueWithError(v.Height, v.SigmaHeight, '.') << "\t"
          << rp::ValueWithError(v.Fwhm, v.SigmaFwhm, '.') << "\t"
          << rp::ValueWithError(v.Area, v.SigmaArea, '.') << "\n";
    }
    return o.str();
}

// The options fit-cell and fit-series --phases share.
struct TCellCommand {
    TRange Range;
    std::string PhasesFile, AnodeName;
    // 0 stands for no --lambda; CellLambda then goes on to the anode or the file's wavelength.
    double LambdaGiven = 0;
    rp::TCellFitOptions Options;
    rpcli::TProfileInput Input;
};

// Takes all the shared options first and judges their values afterwards. The caller takes its own
// options itself and calls CheckAllUsed when this returns, so a bad value here is reported before
// an unknown option is. The range comes in already taken by TakeRange.
TCellCommand TakeCellCommand(rpcli::Args& args, const TRange& range) {
    TCellCommand c;
    c.Range = range;
    c.PhasesFile = args.Value("phases");
    c.AnodeName = args.Value("anode");
    c.LambdaGiven = args.Number("lambda", 0);
    rp::TCellFitOptions& o = c.Options;
    o.Shape = rpcli::TakeShape(args, "shape", o.Shape);
    o.ZeroShift = args.Flag("zero-shift");
    o.FreeMixing = args.Flag("free-mixing");
    const std::string background = args.Value("background", "none");
    const std::string weight = args.Value("weight", "one");
    o.StartHeight = args.Number("start-height", 0);
    // The present values of Options serve as fallbacks here and for the shape and the iterations,
    // so those defaults are set in TCellFitOptions; the help text repeats them and has to be kept
    // in step.
    o.StartFwhm = args.Number("start-fwhm", o.StartFwhm);
    const long long iterations = args.Integer("iterations", o.MaxIterations);
    c.Input = rpcli::TakeProfileInput(args);
    using rpcli::UsageError;
    if (c.PhasesFile.empty()) throw UsageError("--phases FILE is required (see --help)");
    if (!c.AnodeName.empty() && c.LambdaGiven != 0)
        throw UsageError("give --lambda or --anode, not both");
    if (c.LambdaGiven < 0) throw UsageError("--lambda must be positive");
    // The key lookups give a number for a known name and a negative one for an unknown name, which
    // must not get as far as the fit.
    o.Background = rp::FindBackgroundKey(background);
    if (o.Background < 0)
        throw UsageError("unknown background '" + background +
                         "' (none|constant|linear|quadratic)");
    o.Weight = rp::FindWeightKey(weight);
    if (o.Weight < 0) throw UsageError("unknown weight '" + weight + "' (one|sqrt|column)");
    // The negated comparison refuses a width of 0 and would refuse a NaN as well. A start height
    // of 0 passes, being the default that leaves the height to the profile.
    if (o.StartHeight < 0 || !(o.StartFwhm > 0))
        throw UsageError("--start-height must not be negative, --start-fwhm must be positive");
    // The bounds are tested on the long long, so the narrowing to int below cannot change the
    // value.
    if (iterations < 1 || iterations > 100000)
        throw UsageError("--iterations must be a positive number");
    o.MaxIterations = int(iterations);
    // Only a column not chosen yet gets the default: --weight column alone reads deviations from
    // column 3, while --columns 1,2,5 keeps column 5.
    if (o.Weight == rp::wtColumn && c.Input.Options.Columns.Sigma == 0)
        c.Input.Options.Columns.Sigma = 3;
    // With the other weights a deviation column named in --columns is dropped, since the fit is
    // not to weigh by it.
    if (o.Weight != rp::wtColumn) c.Input.Options.Columns.Sigma = 0;
    return c;
}

// A profile's points within the range (with their deviations for --weight column).
struct TCellPoints {
    // Sigma is empty when the profile came without deviations.
    std::vector<double> X, Y, Sigma;
    double FileWavelength = 0;
};

// Used for the single fit, for each pattern of a series and for finding the series' wavelength, so
// the same checks and the same range apply in all three. Faults leave as exceptions that the
// caller deals with.
TCellPoints ReadCellPoints(const std::string& file, const TCellCommand& c) {
    rp::TLoadedProfile profile = rpcli::LoadProfileData(file, c.Input);
    // Only the loaded file shows whether it has deviations, so this cannot be tested with the
    // options. Without it the fit would be asked to weigh by an empty array.
    if (c.Options.Weight == rp::wtColumn && profile.Sigma.empty())
        throw rp::Error(file + ": --weight column needs a column of standard deviations of y");
    // The cut has to come before the arrays are moved out below, as it works on the points and
    // their deviations together.
    rpcli::KeepRange(profile, c.Range.From, c.Range.To, file);
    TCellPoints p;
    p.FileWavelength = profile.Measurement.Wavelength;
    p.X = std::move(profile.X);
    p.Y = std::move(profile.Y);
    p.Sigma = std::move(profile.Sigma);
    return p;
}

// The wavelength: --lambda, the anode's K-alpha1, the file's, else Cu K-alpha1.
double CellLambda(const TCellCommand& c, double fileWavelength) {
    // Without --lambda the result is looked up for the anode that NamedOrFileAnode settles on. The
    // file's wavelength helps to choose that anode and is not itself returned.
    return c.LambdaGiven > 0
               ? c.LambdaGiven
               : rp::GetLalfa1(rpcli::NamedOrFileAnode(c.AnodeName, fileWavelength).Z);
}

// Returns 0 for a fit that stands and 1 for one that failed; usage and file faults are thrown. The
// phases are loaded before the pattern, so a fault in the phase file shows up first.
int RunFitCell(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    TRange range;
    rpcli::Args args(argv);
    rpcli::TakeRange(args, range.From, range.To);
    const bool json = args.Flag("json");
    const bool quiet = args.Flag("quiet");
    const std::string modelFile = args.Value("model");
    const TCellCommand c = TakeCellCommand(args, range);
    // Has to follow the last option taken, or a valid option would be refused as unknown;
    // Positional likewise counts on the options and their values being taken already.
    args.CheckAllUsed();
    const std::vector<std::string> files = args.Positional();
    if (files.size() != 1) throw rpcli::UsageError("expected one input file (see --help)");
    // The phase file is an input too, so a --model name is checked against it as well as against
    // the pattern, before anything is read or written.
    rpcli::CheckOutputFiles({files[0], c.PhasesFile}, {{modelFile, "--model"}}, "fit-cell");
    const std::vector<rp::TPhase> phases = rp::LoadPhases(c.PhasesFile);
    const TCellPoints p = ReadCellPoints(files[0], c);
    rp::TCellFitOptions o = c.Options;
    // Set on a copy only now, because without --lambda and --anode the wavelength depends on the
    // file just read.
    o.Lambda = CellLambda(c, p.FileWavelength);

    const rp::TCellFitResult r = rp::FitCell(p.X, p.Y, p.Sigma, phases, o);
    // Failed is not tested before this, so the model of a failed fit is written as well. The
    // abscissas are the result's own, paired with its model values by index.
    if (!modelFile.empty()) {
        rp::TKV_GetXYBuffer model(rp::Tr("Модельный"));
        for (size_t i = 0; i < r.X.size(); ++i) model.AddXY(r.X[i], r.Model[i]);
        rpcli::SaveProfile(model, modelFile, c.Input, io.out);
    }
    io.out << (json ? Json(files[0], o.Shape, o.Lambda, r, phases)
                    : Text(files[0], o.Shape, o.Lambda, r, phases, quiet));
    // The report has already gone to the output, so a failed fit gives both its numbers and exit
    // status 1.
    if (r.Failed()) {
        io.err << "rprofile-cli fit-cell: " << files[0] << ": " << r.Failure << "\n";
        return 1;
    }
    return 0;
}

// One row of the series as text: index, file, status, each cell parameter and the zero shift
// with their errors, WSSR, the message; empty fields for a pattern that was not fitted.
std::string SeriesTextRow(const std::string& file, const rp::TCellSeriesRow& row,
                          const std::vector<rp::TPhase>& phases) {
    std::ostringstream o;
    o << row.Index << "\t" << file << "\t" << (row.Good ? "good" : "failed");
    // A pattern that was not fitted has no phases in its result. One that was fitted but failed
    // still has them and keeps its numbers beside the status "failed".
    const bool fitted = !row.Result.Phases.empty();
    const auto field = [fitted](double v) { return fitted ? Num(v) : std::string(); };
    // The heading in RunCellSeries asks the same function for its names, which keeps columns and
    // values in step. Two values make four fields here, so with three fields before and two after
    // them the row has nine, whether fitted or not.
    for (const rp::TSeriesValue& v : rp::CellSeriesValues(row, phases))
        o << "\t" << field(v.Value) << "\t" << field(v.Sigma);
    o << "\t" << field(row.Result.Stats.WSSR) << "\t" << row.Message << "\n";
    return o.str();
}

}  // namespace

namespace rpcli {

// Prepares everything that can fail for the whole series first, then lets FitCellSeriesParts pull
// the patterns through one callback and hand back rows through another. Rows are written as they
// arrive instead of being collected. The status is 1 as soon as one row is not good.
int RunCellSeries(const std::vector<std::string>& argv, CliContext& io) {
    std::vector<std::string> raw = argv;
    rp::TSeriesPlan plan;
    // TakeJobs works on an editable copy of the arguments, and Args is built from that copy
    // afterwards, so this order must stay.
    plan.Jobs = TakeJobs(raw);
    TRange range;
    Args args(raw);
    TakeRange(args, range.From, range.To);
    const bool json = args.Flag("json");
    const bool quiet = args.Flag("quiet");
    const std::string csv = args.Value("csv"), plot = args.Value("plot");
    // The lower limit of 0 matters for the cast: a negative number would turn into a huge size_t.
    plan.Split = size_t(args.Integer("split", 0, 0, 1000000));  // 0: the default split
    plan.Overlap = size_t(args.Integer("overlap", 10, 0, 1000000));
    const std::string list = args.Value("files-from");
    const TCellCommand c = TakeCellCommand(args, range);
    args.CheckAllUsed();
    // A single part has no joins and 0 leaves the split to the default, so both pass with
    // --overlap 0, while --split 4 --overlap 0 is refused.
    if (plan.Split > 1 && plan.Overlap == 0)
        throw UsageError("--split " + std::to_string(plan.Split) +
                         " needs a run-in to check the parts' joins: --overlap 0 has none");
    std::vector<std::string> files = args.Positional();
    if (!list.empty()) {
        const std::vector<std::string> listed = ReadFileList(list);
        // Listed files follow those of the command line, and this order gives the indices: a.xy
        // and b.xy with a list holding c.xy become 0, 1 and 2.
        files.insert(files.end(), listed.begin(), listed.end());
    }
    if (files.empty()) throw UsageError("no pattern files (see --help)");
    // The phase file joins a copy only, because `files` is indexed by pattern number below and
    // must hold nothing else.
    std::vector<std::string> reads = files;
    reads.push_back(c.PhasesFile);
    CheckOutputFiles(reads, {{csv, "--csv"}, {plot, "--plot"}}, "fit-series");
    const std::vector<rp::TPhase> phases = rp::LoadPhases(c.PhasesFile);
    rp::TCellFitOptions o = c.Options;
    // The wavelength of the series: --lambda, --anode, the first pattern's file, Cu K-alpha1.
    double fileWavelength = 0;
    // The first pattern is read here just for its wavelength, which then holds for the whole
    // series, and it is read again for its fit. If this fails the value stays 0 and CellLambda
    // falls back to its default.
    if (c.LambdaGiven == 0 && c.AnodeName.empty()) try {
            fileWavelength = ReadCellPoints(files[0], c).FileWavelength;
        } catch (const rp::Error&) {
            // The first pattern's row says why it cannot be read.
        }
    o.Lambda = CellLambda(c, fileWavelength);
    // The table goes to --csv, else (without --json) to the output; a row as each pattern ends.
    std::unique_ptr<rp::TSeriesTableFile> table;
    if (!csv.empty())
        table = std::make_unique<rp::TSeriesTableFile>(csv, rp::CellSeriesCsvHeader(phases));
    // With --csv and --json together the table goes to the file and the JSON objects to the
    // output; with --csv alone the output gets no rows.
    const bool textTable = csv.empty() && !json;
    if (textTable) {
        // The columns named as in the CSV (SiC_a, sigma_SiC_a, ..., zero_shift).
        io.out << "# index\tfile\tstatus";
        // An empty row is enough here, as only the names are used and they come from the phases.
        for (const rp::TSeriesValue& v : rp::CellSeriesValues({}, phases))
            io.out << "\t" << v.Name << "\tsigma_" << v.Name;
        io.out << "\twssr\tmessage\n";
    }
    std::vector<rp::TCellSeriesPoint> kept;  // for the picture
    bool failed = false;
    // The reading callback changes nothing but its own arguments, whereas the row callback updates
    // the table, the kept points, the failure flag and the streams.
    rp::FitCellSeriesParts(
        files.size(), phases, o, plan,
        [&](size_t k, std::vector<double>& x, std::vector<double>& y, std::vector<double>& s) {
            TCellPoints p = ReadCellPoints(files[k], c);
            x = std::move(p.X);
            y = std::move(p.Y);
            s = std::move(p.Sigma);
        },
        [&](const rp::TCellSeriesRow& row) {
            failed = failed || !row.Good;
            const std::string& file = files[row.Index];
            if (table) table->Append(rp::CellSeriesCsvLine(row, file, phases));
            if (!plot.empty()) kept.push_back(rp::CellSeriesPointOf(row, phases));
            // The text table carries a failure in its own row, so the message on the error stream
            // is for --csv alone and is silenced by --quiet. In JSON a pattern without a fit gets
            // a short object with the message, and a failed fit with numbers gets the full one.
            if (textTable)
                io.out << SeriesTextRow(file, row, phases);
            else if (!json && !row.Good && !quiet)
                io.err << "rprofile-cli fit-series: " << file << ": " << row.Message << "\n";
            else if (json && row.Result.Phases.empty())
                rp::PrintJson(io.out, {{"file", file},
                                       {"index", row.Index},
                                       {"status", "failed"},
                                       {"status_text", row.Message}});
            else if (json)
                io.out << Json(file, o.Shape, o.Lambda, row.Result, phases, int(row.Index));
            // Flushed after each row, so that a program reading the output sees every pattern as
            // it ends and not in blocks.
            io.out.flush();
        });
    // The table is finished before the picture is drawn, so a fault in saving the plot comes after
    // the table is closed.
    if (table) table->Close();
    if (!plot.empty()) {
        const std::string title =
            files.size() == 1 ? files[0] : files.front() + " ... " + files.back();
        rp::SaveFileAtomically(plot, rp::CellSeriesSvg(kept, phases, title));
    }
    return failed ? 1 : 0;
}

void RegisterCellCommands(CliCommands& commands) {
    // No batch kind is given, so the default kNone holds and fit-cell takes one pattern a run;
    // several patterns go through RunCellSeries.
    commands.Add({
        "fit-cell",
        "a whole pattern fitted with line positions tied to the phases' cells",
        "usage: rprofile-cli fit-cell IN --phases FILE [--lambda L | --anode A] [--shape NAME]\n"
        "       [--zero-shift] [--background none|constant|linear|quadratic]\n"
        "       [--weight one|sqrt|column] [--start-height H] [--start-fwhm W] [--free-mixing]\n"
        "       [--range A B] [--iterations N] [--model OUT] [--json] [--quiet]\n\n"
        "Fits the profile IN with one line per reflection of each phase of FILE, its position\n"
        "2theta(cell, h k l) + zero shift moved only through the phase's cell parameters and\n"
        "the zero shift; heights, widths and shape parameters free per line, or those of\n"
        "another line where the file says \"h k l = h' k' l'\"; and a polynomial background;\n"
        "all by Levenberg-Marquardt. Prints each phase's cell parameters with standard errors\n"
        "(sqrt(C_jj chi2_red), C the inverse normal matrix), the zero shift, every line (d,\n"
        "position, height, FWHM, area with errors) and WSSR, reduced chi^2, R_p, R_wp. A fit\n"
        "whose end point cannot stand (as decompose judges it) is reported as failed (\"status\":\n"
        "\"failed\" and its \"status_text\" in the JSON) with exit status 1.\n"
        "FILE has one phase a line ('#' starts a comment):\n"
        "    SiC cubic a=4.35 : 1 1 1, 2 2 0, 3 1 1\n"
        "    Zn hexagonal a=2.67 c=4.924 : 0 0 2, 1 0 0, 1 1 2, 2 0 0 = 1 1 2\n"
        "    Fe cubic a=2.87 absences=I\n"
        "systems cubic (a), tetragonal and hexagonal (a c), orthorhombic (a b c), monoclinic\n"
        "(a b c beta, b unique); a value ending in ! is held fixed; without a list the\n"
        "reflections within the profile's range are generated, one per spacing, with the\n"
        "absences none (default), I, F, C or hcp (h - k = 3n with l odd).\n"
        "--lambda L    the wavelength in the unit of the cells; --anode NAME its K-alpha1\n"
        "              (Cr, Fe, Co, Ni, Cu, Mo, Ag); default the file's, else Cu K-alpha1\n"
        "--shape NAME  the line shape (default pvoigt; gauss, lorentzian, pearson7, ... as\n"
        "              decompose)\n"
        "--zero-shift  fit a zero shift of 2theta (else none)\n"
        "--background  none (default), constant, linear or quadratic in 2theta\n"
        "--weight      one: sigma = 1 (default), sqrt: sigma = sqrt(y), column: sigma from the\n"
        "              third column of the file (or the S of --columns X,Y,S)\n"
        "--start-height H  every line's start height (default the profile at its position)\n"
        "--start-fwhm W    every line's start FWHM (default 0.3)\n"
        "--free-mixing the pseudo-Voigt mixing may run past 1 (as peer programs fit it; it\n"
        "              stays at or above 0, where the tails would turn negative)\n"
        "--range A B   fit only the points with A <= x <= B\n"
        "--iterations  limit on Levenberg-Marquardt iterations (default 200)\n"
        "--model OUT   write the fitted model at the points, the format by the extension\n"
        "--json        the result as one JSON object: statistics, phases with each parameter\n"
        "              and its sigma_, zero_shift, lines with phase, hkl, d, position, height,\n"
        "              fwhm, area and the shape's parameters with their sigma_ (doc/json.md)\n"
        "--quiet       leave out the lines starting with #\n" +
            ProfileInputHelp(),
        RunFitCell,
    });
}

}  // namespace rpcli
