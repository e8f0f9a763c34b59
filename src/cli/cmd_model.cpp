// rprofile-cli model MODEL.kvp OUT: the model curve of a profile-model file on its grid.
// rprofile-cli divide MODEL.kvp IN --passes N [--save MODEL.kvp] [--model OUT]: the division
// of the measured profile IN by the model's elements, as "Расчет параметров" of the division
// window runs it.
#include <ostream>

#include "cli/Batch.h"
#include "cli/CliInput.h"
#include "cli/CliRegistry.h"
#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Language.h"
#include "core/fitting/FitResult.h"
#include "core/fitting/Kvp.h"
#include "core/fitting/ModelProfile.h"
#include "core/formats/ProfileFormats.h"
#include "core/json/FitJson.h"
#include "core/json/JsonWriter.h"
#include "core/model/UKV_GetXY.h"

namespace {

// The skipped elements and values of a model file, on the error stream.
void ReportLoad(const rp::TKvpLoadReport& r, const std::string& file, std::ostream& err) {
    // Messages go to the error stream, one line per message with the file name in front, so that a
    // JSON object on the output stream stays parseable. Nothing is thrown here: a model with
    // skipped elements is still used with the elements that were read.
    for (const std::string& m : r.Messages) err << file << ": " << m << "\n";
}

// Fills both the model and the grid from one reading of the file. The grid is handed back
// unparsed: the callers turn it into numbers with ParseKvpGrid, and RunDivide passes the same
// unparsed grid on to SaveKvp.
void LoadModel(const std::string& file, rp::TProfileModel& model, rp::TKvpGrid& grid, char sep,
               std::ostream& err) {
    ReportLoad(rp::LoadKvp(file, model, false, grid, sep), file, err);
}

// Needs the parsed grid, not the TKvpGrid of the file. BuildModel fills the buffer from the
// elements, and the extension of `out` then picks the format.
void WriteModelCurve(const rp::TProfileModel& model, const rp::TModelGrid& grid,
                     const std::string& out) {
    rp::TKV_GetXYBuffer xy(rp::Tr("Модельный массив данных"));
    xy.Name = "XY";
    model.BuildModel(grid, xy);
    rp::SaveByExtension(xy, out);
}

// Takes the options, checks the arguments, and then goes from the file to the unparsed grid, the
// parsed grid and the curve. Wrong usage throws before the model file is opened.
int RunModel(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    const char sep = '.';  // either separator reads
    const bool quiet = args.Flag("quiet");
    const bool json = args.Flag("json");
    // Has to stay below the last Flag call, because an option counts as used once it has been
    // asked for. A new option must be taken above this line.
    args.CheckAllUsed();
    const std::vector<std::string> files = args.Positional();
    if (files.size() != 2)
        throw rpcli::UsageError("expected MODEL.kvp and OUT (see rprofile-cli model --help)");
    // Sees the input name beside the output name, and runs before the model is loaded, so a
    // refused OUT costs no work and leaves no file behind.
    rpcli::CheckOutputFiles({files[0]}, {{files[1], "OUT"}}, "model");
    rp::TProfileModel model;
    rp::TKvpGrid grid;
    LoadModel(files[0], model, grid, sep, io.err);
    const rp::TModelGrid g = rp::ParseKvpGrid(grid, sep);
    WriteModelCurve(model, g, files[1]);
    // A grid count of zero or below is reported as 0 points, so a count of -3 in the file never
    // shows up as a negative number in the summary or the JSON.
    const int points = g.Count > 0 ? g.Count : 0;
    if (json)
        rp::PrintJson(io.out, {{"model", files[0]},
                               {"output", files[1]},
                               {"elements", model.Count()},
                               {"points", points}});
    else if (!quiet)
        io.out << model.Count() << " elements, " << points << " points: " << files[0] << " -> "
               << files[1] << "\n";
    // Skipped elements do not change the exit code; they show up just as messages on the error
    // stream. Real failures leave this function as exceptions.
    return 0;
}

// Refines the model against a measured profile. Options are validated first, then the model, its
// grid and the profile are loaded, then the fit runs, and the files named by --save, --model and
// --residual are written after it has returned. A fit that throws therefore leaves all three
// untouched.
int RunDivide(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    // Stays a long long until the range check further down has passed, so that a huge number is
    // refused rather than cut to some other int.
    const long long passes = args.Integer("passes", 20);
    rp::TDivisionOptions options;
    options.Method = rpcli::TakeMethod(args, "kvorn", {"kvorn", "lm"});
    const std::string weight = args.Value("weight", "one");
    // Taken with UpdatedFile, unlike the two outputs below, because this file may already exist
    // and may even be the MODEL.kvp that is read.
    const std::string save = args.UpdatedFile("save");
    const std::string modelOut = args.OutputFile("model");
    const std::string residualOut = args.OutputFile("residual");
    // One separator serves the whole run: reading the model, parsing its grid, the protocol lines
    // and the saved model. Curve and residual files do not receive it directly; they are written
    // with the input options.
    const char sep = args.Flag("comma") ? ',' : '.';
    const bool quiet = args.Flag("quiet");
    const bool json = args.Flag("json");
    const rpcli::TProfileInput input = rpcli::TakeProfileInput(args);
    args.CheckAllUsed();
    const std::vector<std::string> files = args.Positional();
    if (files.size() != 2)
        throw rpcli::UsageError("expected MODEL.kvp and IN (see rprofile-cli divide --help)");
    if (passes < 1 || passes > 1000000) throw rpcli::UsageError("--passes must be 1 … 1000000");
    // The lookup gives a negative value for an unknown name. The column weight is a valid key
    // there but is not offered by this command, so it is refused with the same message as a
    // misspelt name.
    options.Weight = rp::FindWeightKey(weight);
    if (options.Weight < 0 || options.Weight == rp::wtColumn)
        throw rpcli::UsageError("unknown weight '" + weight + "' (one|sqrt)");
    // The cast loses nothing, since passes lies within 1 … 1000000 here.
    options.Passes = static_cast<int>(passes);

    rp::TProfileModel model;
    rp::TKvpGrid grid;
    // The model is read completely before the fit, which is what lets --save name the same file.
    LoadModel(files[0], model, grid, sep, io.err);
    const rp::TModelGrid g = rp::ParseKvpGrid(grid, sep);
    rp::TKV_GetXYBuffer source(rp::Tr("Исходный массив"));
    source.Name = "KV_Source";
    rpcli::LoadProfile(source, files[1], input);

    rp::TKV_GetXYBuffer xy(rp::Tr("Модельный массив данных")), residual(rp::Tr("Невязка"));
    xy.Name = "XY";
    residual.Name = "KV_Err";
    std::vector<std::string> protocol;
    // Changes the model in place and fills xy and residual, so the saves below must come after it.
    // The callback receives the protocol line by line: JSON mode collects the lines for the object
    // printed at the end, text mode prints them as the fit proceeds, and --quiet without --json
    // drops them.
    const rp::TDivisionResult result =
        rp::RunDivisionFit(model, g, source, xy, residual, options, sep,
                           [quiet, json, &io, &protocol](const std::string& line) {
                               if (json)
                                   protocol.push_back(line);
                               else if (!quiet)
                                   io.out << line << "\n";
                           });
    // An empty name means that the option was not given. The three files are written one after
    // another, so if a later one fails, the earlier ones are already on disk.
    if (!save.empty()) rp::SaveKvp(save, model, grid, sep);
    if (!modelOut.empty()) rpcli::SaveProfile(xy, modelOut, input, io.out);
    if (!residualOut.empty()) rpcli::SaveProfile(residual, residualOut, input, io.out);
    if (json) {
        // "passes" repeats the number asked for, while "best_pass" comes from the fit; the two may
        // differ.
        rp::TJson j = {{"model", files[0]},
                       {"input", files[1]},
                       {"passes", passes},
                       {"best_pass", result.BestPass}};
        rp::AddStatistics(j, result.Stats);
        j["elements"] = rp::TJson::array();
        // Each element starts with its caption, and update() merges its numbers into the same flat
        // object. A key of LineJson named "caption" would replace the one set here.
        for (const rp::TLineResult& l : result.Elements) {
            rp::TJson e = {{"caption", l.Caption}};
            e.update(rp::LineJson(l));
            j["elements"].push_back(e);
        }
        j["protocol_text"] = rp::JsonTexts(protocol);
        rp::PrintJson(io.out, j);
    }
    return 0;
}

}  // namespace

namespace rpcli {

// Adds both commands with their help texts and handlers. The help of `model` is put together at
// run time, because its list of extensions comes from WritableExtensionsText and so follows the
// formats the program can write.
void RegisterModelCommands(CliCommands& commands) {
    commands.Add({
        "model",
        "model curve of a profile-model file (.kvp) on its grid",
        "usage: rprofile-cli model [--quiet] [--json] MODEL.kvp OUT\n"
        "\n"
        "Reads the elements and the grid (PROFILE: Count points from X1 with step) of MODEL.kvp\n"
        "and writes the sum of the elements at the grid points to OUT by its extension (" +
            rp::WritableExtensionsText() +
            ";\nany other writes text format 1). Numbers in the model file may use a decimal point "
            "or comma; elements that cannot be\n"
            "read are named on the error stream.\n"
            "\n"
            "  --quiet  print nothing on success\n"
            "  --json   print {model, output, elements, points} on success",
        RunModel,
    });
    // The defaults quoted in this text (20 passes, kvorn, weight one) are typed by hand and must
    // be changed together with the calls in RunDivide. The quoted step scale shrinks from pass to
    // pass: for i = 14 it is 1/sqrt(1.5*14 + 15) = 1/sqrt(36), about 0.167.
    commands.Add({
        "divide",
        "refine a profile model against a measured profile by division passes",
        "usage: rprofile-cli divide [--passes N] [--method kvorn|lm] [--weight one|sqrt]\n"
        "                           [--save MODEL.kvp] [--model OUT] [--residual OUT] [--comma]\n"
        "                           [--quiet] [--json] MODEL.kvp IN\n"
        "\n"
        "Reads the model (elements and grid) from MODEL.kvp and the measured profile from IN,\n"
        "then runs N passes (default 20):\n"
        "in pass i every element takes its correction step against the residual (measured minus\n"
        "model) with the scale 1/sqrt(1.5*i + 15), and the residual is computed again. Prints\n"
        "the protocol: the pass number, then each element's caption and its \"name = value\"\n"
        "lines. A pass after which the residual grew is undone, so the model kept is the best\n"
        "seen; the protocol says after which pass the residual stopped falling and ends with\n"
        "WSSR, reduced chi^2, R_p, R_wp and each element's numbers with their standard errors.\n"
        "\n"
        "  --passes N      number of passes (at least 1); for lm its iteration limit\n"
        "  --method M      kvorn: the correction passes (default); lm: Levenberg-Marquardt on\n"
        "                  every parameter whose mode is not 0 (\"Запрещена\", fixed)\n"  // untranslated
        "  --weight W      one: sigma = 1 (default), sqrt: sigma = sqrt(y)\n"
        "  --save FILE     write the refined model to FILE (.kvp, updated in place: other\n"
        "                  sections of an existing file stay; it may be MODEL.kvp itself)\n"
        "  --model OUT     write the model curve on the grid to OUT by its extension\n"
        "  --residual OUT  write the residual at the measured points to OUT\n"
        "  --comma         write numbers with a decimal comma (as a Russian-locale workbench "
        "does)\n"
        "  --quiet         print no protocol\n"
        "  --json          the result as one JSON object: the statistics, each element's\n"
        "                  caption and numbers with their sigma_, protocol_text\n" +
            ProfileInputHelp(),
        RunDivide,
        CliBatch{CliBatch::kReport, 1},
    });
}

}  // namespace rpcli
