// rprofile-cli fit-series: one decomposition model fitted to a series of patterns in order,
// each pattern started from the result of the one before; and the join of a series fitted
// in parts (--merge).
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Batch.h"
#include "cli/CliInput.h"
#include "cli/CliRange.h"
#include "cli/CliRegistry.h"
#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Format.h"
#include "core/fitting/DecomposeFit.h"
#include "core/fitting/DecomposeTable.h"
#include "core/fitting/FitResult.h"
#include "core/fitting/SumModel.h"
#include "core/json/FitJson.h"
#include "core/json/JsonWriter.h"
#include "core/model/ShapeTable.h"
#include "core/series/SeriesFit.h"
#include "core/series/SeriesMerge.h"
#include "core/series/SeriesPlot.h"
#include "core/series/SeriesResult.h"
#include "core/series/SeriesTableFile.h"

namespace {

const char* const kPrefix = "rprofile-cli fit-series: ";

// --range A B (as the other commands read it) into the options.
void TakeRange(rpcli::Args& args, rp::TSeriesFitOptions& o) {
    // HasRange records whether the option was given; without it RangeMin and RangeMax keep their
    // defaults and the range is not read at all.
    o.HasRange = args.Has("range");
    if (o.HasRange) rpcli::TakeRange(args, o.RangeMin, o.RangeMax);
}

// "K/N" of --part, K from 1.
void ParsePart(const std::string& text, rp::TSeriesPlan& plan) {
    // The tests run left to right and stop at the first that fails, so the substrings are taken
    // only when a slash was found. "2/4" gives k = 2 and n = 4; "0/4", "5/4" and "2" all end in
    // the usage error.
    const size_t slash = text.find('/');
    long long k = 0, n = 0;
    if (slash == std::string::npos || !rp::TryParseInteger(text.substr(0, slash), k) ||
        !rp::TryParseInteger(text.substr(slash + 1), n) || n < 1 || k < 1 || k > n)
        throw rpcli::UsageError("--part wants K/N with 1 <= K <= N, not \"" + text + "\"");
    // K counts from 1 on the command line and Part from 0 in the plan: "2/4" becomes Part 1 of
    // Parts 4. The bounds above keep k - 1 from going below zero before the cast to an unsigned
    // type.
    plan.Part = static_cast<size_t>(k - 1);
    plan.Parts = static_cast<size_t>(n);
}

// Where the rows go: the table and JSON lines as they come, the picture at the end.
struct Outputs {
    bool json = false, quiet = false;
    // An empty string means the option was not given; the code that writes tests for that and has
    // no separate flags.
    std::string csv, plot;
};

// The summary on the error stream and the exit status: 1 when a pattern failed.
int Summary(const std::vector<rp::TSeriesRow>& rows, bool quiet, rpcli::CliContext& io) {
    // Each comparison adds 0 or 1, so a row is counted at most once and the good rows are the
    // rest: 10 rows with 2 jumps and 1 failure are reported as 7 good.
    size_t jumps = 0, failed = 0;
    for (const rp::TSeriesRow& r : rows) {
        jumps += r.Status == rp::TPatternStatus::Jump;
        failed += r.Status == rp::TPatternStatus::Failed;
    }
    // --quiet silences only this message. The status below is worked out from the counts either
    // way.
    if (jumps + failed > 0 && !quiet)
        io.err << kPrefix << rows.size() << " patterns: " << rows.size() - jumps - failed
               << " good, " << jumps << " marked as jumps, " << failed << " failed\n";
    // Jumps alone leave the status at 0; a single failed pattern makes it 1.
    return failed > 0 ? 1 : 0;
}

// Joins finished tables without fitting anything: it reads every part, merges the rows, then
// writes JSON, table and picture from that one merged list. Its exit status comes from Summary
// over the merged rows, so a pattern that failed in its part makes the merge return 1 as well.
int RunMerge(const std::vector<std::string>& files, const Outputs& out, rpcli::CliContext& io) {
    if (files.empty())
        throw rpcli::UsageError("--merge needs the tables of the parts (see --help)");
    std::vector<rp::TSeriesPart> parts;
    parts.reserve(files.size());
    // All parts are read before anything is written, so an exception on a later table leaves --csv
    // and --plot untouched. The file name goes along with the rows of each part.
    for (const std::string& f : files)
        parts.push_back({f, rp::ReadSeriesCsv(rp::ReadWholeFile(f, size_t(1) << 30), f)});
    std::vector<std::string> warnings;
    const std::vector<rp::TSeriesRow> rows = rp::MergeSeriesParts(parts, warnings);
    // The warnings of the join are printed even with --quiet, which here reaches only Summary.
    for (const std::string& w : warnings) io.err << kPrefix << w << "\n";
    if (out.json)
        for (const rp::TSeriesRow& r : rows) rp::PrintJson(io.out, rp::SeriesRowJson(r));
    // The table goes to the output only when neither --csv nor --json was given, so JSON lines and
    // CSV are never mixed there. With both options the file gets the table and the output gets the
    // JSON lines.
    if (!out.csv.empty())
        rp::SaveFileAtomically(out.csv, rp::SeriesCsv(rows));
    else if (!out.json)
        io.out << rp::SeriesCsv(rows);
    // The number of tables serves as the picture's title, such as "3 parts".
    if (!out.plot.empty())
        rp::SaveFileAtomically(out.plot,
                               rp::SeriesSvg(rows, std::to_string(files.size()) + " parts"));
    return Summary(rows, out.quiet, io);
}

// "--split N": parts of the run fitted side by side, N from 1.
size_t ParseSplit(const std::string& text) {
    long long n = 0;
    // The limits are tested on the long long, before the cast, so zero and negative numbers cannot
    // turn into huge unsigned counts.
    if (!rp::TryParseInteger(text, n) || n < 1 || n > 1000000)
        throw rpcli::UsageError("--split wants a number of parts from 1, not \"" + text + "\"");
    return static_cast<size_t>(n);
}

// An output named as one of the files read (a pattern, the start, a part) would replace it as
// the run starts.
void CheckOutputs(const Outputs& out, std::vector<std::string> reads, const std::string& start) {
    // reads is a copy made for this call, so adding the start leaves the caller's list of patterns
    // alone; the run uses places in that list as pattern indexes. --merge has no start and passes
    // an empty string.
    if (!start.empty()) reads.push_back(start);
    rpcli::CheckOutputFiles(reads, {{out.csv, "--csv"}, {out.plot, "--plot"}}, "fit-series");
}

// The table of the run as its rows come: in the --csv file (after the rows a killed run left
// there, with --resume), else on the output.
class TableOut {
  public:
    // Decides once where rows go. With --csv the file begins with the kept text of an earlier run,
    // or with a new header when nothing was kept; without --csv or --json the header goes straight
    // to the stream. With --json alone there is neither a file nor stream output, and Add does
    // nothing.
    TableOut(const Outputs& out, const rp::TSeriesRow& columns, const std::string& kept,
             std::ostream& stream)
        : FColumns(columns), FStream(stream), FToStream(out.csv.empty() && !out.json) {
        if (!out.csv.empty())
            FFile = std::make_unique<rp::TSeriesTableFile>(
                out.csv, kept.empty() ? rp::SeriesCsvHeader(columns) : kept);
        else if (FToStream)
            FStream << rp::SeriesCsvHeader(columns) << std::flush;
    }
    void Add(const rp::TSeriesRow& r) {
        if (FFile) FFile->Append(rp::SeriesCsvLine(r, FColumns));
        // Flushed row by row, so a reader of the output sees each pattern as soon as it is final.
        if (FToStream) FStream << rp::SeriesCsvLine(r, FColumns) << std::flush;
    }
    // Called after the last row. There is nothing to close when the table went to the stream or
    // was not wanted.
    void Close() {
        if (FFile) FFile->Close();
    }

  private:
    // A reference, not a copy: the row that defines the columns must outlive this object.
    // RunFitSeries declares it before the TableOut, so it is destroyed later.
    const rp::TSeriesRow& FColumns;
    std::ostream& FStream;
    bool FToStream;
    // Null unless --csv was given; Add and Close test it before each use.
    std::unique_ptr<rp::TSeriesTableFile> FFile;
};

// For the tests of a killed run: RPROFILE_TEST_KILL_AFTER_ROWS=N kills the process (SIGKILL,
// nothing cleaned up) once N rows of this run are in the table.
void KillAfterRowsForTests(size_t rows) {
    // Being static, the variable is looked up once, on the first call. Unset, negative or
    // unparsable values switch the kill off, while 0 stops the run at its first new row because
    // any count reaches it.
    static const char* const limit = std::getenv("RPROFILE_TEST_KILL_AFTER_ROWS");
    long long n = 0;
    if (limit && rp::TryParseInteger(limit, n) && n >= 0 && rows >= static_cast<size_t>(n))
        std::raise(SIGKILL);
}

// Runs the command in a fixed order: take the options, refuse bad combinations, plan the patterns,
// build the start, read back a table to resume, and only then open the output table and fit. Keep
// new checks ahead of the TableOut, since opening it replaces the --csv file. Rows arrive one at a
// time through a callback and are also collected for the picture and the summary.
int RunFitSeries(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    if (std::find(argv.begin(), std::find(argv.begin(), argv.end(), "--"), "--phases") !=
        argv.end())
        return rpcli::RunCellSeries(argv, io);
    std::vector<std::string> raw = argv;
    rp::TSeriesPlan plan;
    plan.Jobs = rpcli::TakeJobs(raw);
    rpcli::Args args(raw);
    Outputs out;
    out.json = args.Flag("json");
    out.quiet = args.Flag("quiet");
    out.csv = args.Value("csv");
    out.plot = args.Value("plot");
    // Options of both modes are taken before CheckAllUsed, which is why the branch into the merge
    // comes only further down.
    const bool merge = args.Flag("merge");
    const bool resume = args.Flag("resume");
    const std::string split = args.Value("split");
    const std::string table = args.Value("table"), startCsv = args.Value("start");
    rp::TSeriesFitOptions o;
    o.Shape = rpcli::TakeShape(args, "shape", o.Shape);
    o.Method = rpcli::TakeMethod(args, o.Method, {"lm", "opti", "opti46", "opti108"});
    const std::string background = args.Value("background", "none");
    const std::string weight = args.Value("weight", "one");
    // 0 stands for "not given" and is passed on as it is, because the default named in the help
    // depends on the method: 200 for LM, 4000 for a direct search.
    const long long iterations = args.Integer("iterations", 0);
    rpcli::TakeSearchSteps(args, o.MinStep, o.StartStep, o.Error);
    o.JumpFactor = args.Number("jump", o.JumpFactor);
    TakeRange(args, o);
    plan.Reverse = args.Flag("reverse");
    const std::string part = args.Value("part");
    const long long overlap = args.Integer("overlap", 10);
    const std::string list = args.Value("files-from");
    const rpcli::TProfileInput input = rpcli::TakeProfileInput(args);  // --block, --columns
    args.CheckAllUsed();
    std::vector<std::string> files = args.Positional();
    // From here the positional names are tables of parts, not patterns, and no start is needed.
    if (merge) {
        if (resume)
            throw rpcli::UsageError("--resume goes on with a fit; --merge joins finished tables");
        if (!split.empty() || !part.empty())
            throw rpcli::UsageError(
                "--split and --part cut a fit into parts; --merge fits nothing");
        CheckOutputs(out, files, "");
        return RunMerge(files, out, io);
    }
    // The rows to go on from are read back from the --csv file; a table sent to the output cannot
    // be read again.
    if (resume && out.csv.empty())
        throw rpcli::UsageError("--resume goes on with the table of --csv OUT.csv (give it)");
    // Listed files follow those on the command line, and a file's place in the combined list is
    // its index: "a b" with a list holding c and d gives a = 0 up to d = 3.
    if (!list.empty()) {
        const std::vector<std::string> listed = rpcli::ReadFileList(list);
        files.insert(files.end(), listed.begin(), listed.end());
    }

    if (files.empty()) throw rpcli::UsageError("no pattern files (see --help)");
    // The two tests are equal when both options are missing and also when both are given, so this
    // one comparison demands exactly one start.
    if (table.empty() == startCsv.empty())
        throw rpcli::UsageError("give the start as --table START.tf4 or --start RESULT.csv");
    o.Background = rp::FindBackgroundKey(background);
    if (o.Background < 0)
        throw rpcli::UsageError("unknown --background '" + background +
                                "' (none|constant|linear|quadratic)");
    // Only these two weights are accepted here, so any other key that FindWeightKey returns is
    // refused too.
    o.Weight = rp::FindWeightKey(weight);
    if (o.Weight != rp::wtOne && o.Weight != rp::wtSqrt)
        throw rpcli::UsageError("unknown --weight '" + weight + "' (one|sqrt)");
    // Tested before the cast below; 100000000 fits into an int.
    if (iterations < 0 || iterations > 100000000)
        throw rpcli::UsageError("--iterations must be a positive number");
    o.Iterations = static_cast<int>(iterations);
    if (!part.empty()) ParsePart(part, plan);
    if (overlap < 0) throw rpcli::UsageError("--overlap must not be negative");
    plan.Overlap = static_cast<size_t>(overlap);
    if (!split.empty()) plan.Split = ParseSplit(split);
    // One chain has no joins to check, so --split 1 with --overlap 0 passes, while --split 4 with
    // --overlap 0 is refused.
    if (plan.Split > 1 && plan.Overlap == 0)
        throw rpcli::UsageError("--split " + split +
                                " needs a run-in to check the parts' joins: --overlap 0 has none");
    rp::CheckSeriesOptions(o);
    // Exactly one of the two start files is set by now, and that one joins the patterns in the
    // list of inputs the outputs must not replace.
    CheckOutputs(out, files, table.empty() ? startCsv : table);
    const std::vector<rp::TPlannedPattern> planned = rp::PlanSeries(files.size(), plan);
    // Maps a pattern's index in files to the model its chain starts from. A .tf4 table gives one
    // model for every index; a result table lets each part start from a row near its own first
    // pattern.
    rp::TSeriesStartAt startAt;
    if (!table.empty()) {
        // The table is read once, when the lambda is built; each call returns a copy of that model
        // and ignores the index.
        startAt = [model = rp::ModelFromLineTableFile(table, o.Shape)](size_t) { return model; };
    } else {
        // The rows are read once and owned by the lambda. The other captures are references to
        // locals of this function, which stay alive until FitSeries returns.
        startAt = [rows = rp::ReadSeriesCsv(rp::ReadWholeFile(startCsv, size_t(1) << 30), startCsv),
                   &files, &plan, &o, &startCsv](size_t file) {
            return rp::StartNearest(rows, files, file, plan.Reverse, o.Shape, startCsv);
        };
    }
    // The start is checked before the table is touched.
    const rp::TSeriesFitter first(startAt(planned.empty() ? 0 : planned.front().Index), o);
    // The header and every later row are formatted against this one row, so the number of lines
    // and the options fix the columns for the whole run.
    const rp::TSeriesRow columns = rp::EmptySeriesRow(first.Start().Lines.size(), o);
    // The first part has nothing before it to join, hence the test of Part > 0.
    if (plan.Parts > 1 && plan.Overlap == 0 && plan.Part > 0 && !out.quiet)
        io.err << kPrefix
               << "--overlap 0: this part has no run-in, so its join with the part before goes "
                  "unchecked (and its first patterns start from the start table, not from the "
                  "track)\n";

    // A killed run's table: its complete rows stay, the run goes on after them.
    std::vector<rp::TSeriesRow> done;
    std::string kept;
    if (resume) {
        // The overload with an error code returns false on an error and does not throw, so such a
        // path is treated like a missing file.
        std::error_code e;
        if (std::filesystem::exists(out.csv, e)) {
            const std::string text = rp::ReadWholeFile(out.csv, size_t(1) << 30);
            done = rp::RowsToResume(text, out.csv, files, planned, columns);
            // Cuts off a row that was only half written: "head\nrow1\nro" keeps "head\nrow1\n".
            // With no newline at all rfind gives npos, npos + 1 wraps to 0, and the empty result
            // makes TableOut write a fresh header.
            kept = text.substr(0, text.rfind('\n') + 1);
        } else {
            io.err << kPrefix << "--resume: " << out.csv
                   << " does not exist yet; the run starts at its first pattern\n";
        }
    }
    // Must come after the old table has been read into kept, because this opens the same file for
    // writing.
    TableOut tableOut(out, columns, kept, io.out);
    // Starting from the resumed rows lets the picture and the exit status cover the whole table: a
    // pattern that failed before the stop still gives status 1.
    std::vector<rp::TSeriesRow> rows = done;
    rp::FitSeries(
        files, startAt, o, plan,
        [&input](rp::TKV_GetXY& xy, const std::string& file) {
            rpcli::LoadProfile(xy, file, input);
        },
        [&](const rp::TSeriesRow& r) {
            // The row goes to the table before anything else is done with it, so a run stopped
            // during the later steps can still resume after this pattern.
            tableOut.Add(r);
            if (out.json) {
                rp::PrintJson(io.out, rp::SeriesRowJson(r));
                io.out.flush();
            } else if (r.Status != rp::TPatternStatus::Good && !out.quiet) {
                // Messages on single patterns are left out with --json; the count in Summary still
                // appears unless --quiet is given.
                io.err << kPrefix << r.File << ": " << r.Message << "\n";
            }
            rows.push_back(r);
            // Resumed rows are subtracted: 40 kept and 3 new rows count as 3.
            KillAfterRowsForTests(rows.size() - done.size());
        },
        {}, done);
    // The table is closed before the picture is drawn, so a failure to write the SVG comes after
    // the table is finished.
    tableOut.Close();
    // front() and back() rely on the check above that files is not empty.
    const std::string title = files.size() == 1 ? files[0] : files.front() + " ... " + files.back();
    if (!out.plot.empty()) rp::SaveFileAtomically(out.plot, rp::SeriesSvg(rows, title));
    return Summary(rows, out.quiet, io);
}

}  // namespace

namespace rpcli {

void RegisterSeriesCommands(CliCommands& commands) {
    // The help text is put together when the command is registered, with the shape names inserted
    // from the shape table. The defaults in it are plain text, so a changed default, such as the
    // 10 of --overlap, has to be changed here as well.
    commands.Add({
        "fit-series",
        "one decomposition model fitted to a series of patterns in order",
        "usage: rprofile-cli fit-series FILES... [--files-from LIST]\n"
        "       (--table START.tf4 | --start RESULT.csv)\n"
        "       [--shape NAME] [--method lm|hj|nm|powell]\n"
        "       [--background none|constant|linear|quadratic] [--weight one|sqrt]\n"
        "       [--iterations N] [--min-step X] [--start-step X] [--error X]\n"
        "       [--range A B] [--reverse] [--jump F] [--part K/N] [--overlap V]\n"
        "       [--split N] [-j N] [--csv OUT.csv [--resume]] [--plot OUT.svg] [--json]\n"
        "       [--quiet]\n"
        "       rprofile-cli fit-series --merge PART.csv... [--csv OUT.csv] [--plot OUT.svg] "
        "[--json]\n\n"
        "Fits the lines of the start table (a .tf4 table: a title line, then per line its\n"
        "position, intensity and half-width; any number of lines) and a background to each\n"
        "pattern in the order of FILES, each started from the result of the pattern before,\n"
        "and writes one row per pattern: file, index (its place in FILES from 0), status,\n"
        "every parameter (position, height, fwhm and area of each line, its shape's own\n"
        "parameters, the background terms bg_J) with its standard error, WSSR, chi2_red, R_p\n"
        "and R_wp.\n"
        "A pattern that cannot be read or whose fit fails (as decompose judges it: a line that\n"
        "left the points, grew wider than their range or collapsed) is marked failed; one whose "
        "R_wp is\n"
        "above F times the median R_wp of the five patterns before (--jump, default 3) is\n"
        "marked as a jump. Either way the next pattern starts from the last good result.\n"
        "Standard errors: the covariance at the end point scaled by the reduced chi-square.\n\n"
        "--shape       a shape of the decomposition (" +
            rp::ShapeNames() +
            ", or the keys of the tables),\n"
            "              default intermediate_lorentzian (koshi15)\n"
            "--method      lm: Levenberg-Marquardt (default); hj, nm, powell (or opti, opti46,\n"
            "              opti108): the direct searches of decompose\n"
            "--background  a polynomial background fitted with the lines (default none)\n"
            "--weight      one: sigma = 1 (default); sqrt: sigma = sqrt(y)\n"
            "--files-from LIST  the pattern files named in LIST, one per line, after FILES\n"
            "--table T     the start lines\n"
            "--start R     start from a result table: from the row of the file nearest before the\n"
            "              first pattern fitted (a coarse pass over every Nth file gives each "
            "part\n"
            "              its start), else from its last good row\n"
            "--iterations  LM iterations (default 200) or evaluations of a direct search (4000)\n"
            "--min-step, --start-step, --error  of the direct searches as for decompose, with the\n"
            "              defaults 1e-7, 0.05 and 1e-12 (each fit starts near its optimum)\n"
            "--range A B   fit only the points with A <= 2theta <= B\n"
            "--reverse     fit from the last file to the first\n"
            "--part K/N    fit only part K of N of the series, after a run-in over the V patterns\n"
            "              before it (--overlap, default 10; 0 leaves the joins unchecked),\n"
            "              started from the start table; the parts' tables are joined with\n"
            "              --merge (GNU parallel, Slurm job arrays)\n"
            "--split N     fit the run in N parts side by side on the threads, each after a "
            "run-in\n"
            "              over the V patterns before it (--overlap, at least 1), its join "
            "checked\n"
            "              as --merge checks it; a part whose run-in did not reach the track is\n"
            "              fitted again from the part before, as one chain. Default: one part\n"
            "              per 10 V patterns, at most 60; --split 1 fits one chain. The rows\n"
            "              depend on the split, never on -j: a part's own patterns start from its\n"
            "              run-in, within three standard errors of one chain at the join\n"
            "-j N          threads fitting the parts (default: every core)\n"
            "--csv OUT     the table, a row written as each pattern is final (without --csv and\n"
            "              --json the table goes to the output)\n"
            "--resume      go on with a run that was stopped: the complete rows of --csv OUT "
            "stay,\n"
            "              the run fits the patterns after them (give the files and options of\n"
            "              that run); its table is the one the run would have written unstopped.\n"
            "              Without the file the run starts at its first pattern\n"
            "--plot OUT    an SVG picture of every parameter against the pattern index, written\n"
            "              at the end\n"
            "--json        one JSON line per pattern as it is fitted (doc/json.md)\n"
            "--quiet       no messages on patterns marked or failed (the exit status stays)\n"
            "--merge       join the tables of the parts: each pattern's row from its own part,\n"
            "              the joins checked (a run-in that did not reach the track is reported)\n"
            "\n"
            "rprofile-cli fit-series FILES... [--files-from LIST] --phases FILE\n"
            "       [the options of fit-cell] [--split N] [--overlap V] [-j N] [--csv OUT.csv]\n"
            "       [--plot OUT.svg] [--json] [--quiet]\n"
            "fits each pattern as fit-cell does, in order, each started from the cells of the "
            "last\n"
            "pattern that fitted: one row per pattern (index, file, status, each phase's cell\n"
            "parameters and the zero shift with their standard errors, WSSR), the lattice against\n"
            "the pattern index (thermal expansion, operando); --json: fit-cell's object per line\n"
            "with its index.\n"
            "--split N, --overlap V, -j N  the parts fitted side by side as above: each part\n"
            "              after a run-in over the V patterns before it (default 10) from the\n"
            "              cells of FILE, its join checked (every cell parameter and the zero\n"
            "              shift within three combined standard errors of the part before), else\n"
            "              fitted again from the part before as one chain. Default one part per\n"
            "              10 V patterns on every core; the rows depend on the split, never on -j\n"
            "--csv OUT     the table as CSV, a row written as each pattern is final: index, file,\n"
            "              status, PHASE_P and sigma_PHASE_P for each cell parameter P of each\n"
            "              phase (SiC_a, sigma_SiC_a), zero_shift, sigma_zero_shift, wssr,\n"
            "              message (without --csv and --json the table goes to the output)\n"
            "--plot OUT    an SVG picture of the cell parameters, the zero shift and WSSR against\n"
            "              the pattern index, written at the end\n"
            "--quiet       with --csv: no messages on failed patterns (the exit status stays)\n"
            "Exit status 1 when a pattern failed.\n" +
            ProfileInputHelp(),
        RunFitSeries,
    });
}

}  // namespace rpcli
