// rprofile-cli smooth / background / doublet / wavelet IN OUT: the preprocessing steps of the
// step dialogs on a profile file. Each reads IN by its extension, runs the step, writes the
// result to OUT by its extension and prints the step's protocol lines.
#include <cctype>
#include <climits>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/CliInput.h"
#include "cli/CliRegistry.h"
#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/files/Anodes.h"
#include "core/formats/Measurement.h"
#include "core/json/JsonWriter.h"
#include "core/json/ProfileJson.h"
#include "core/preprocessing/UKVCalcExp.h"
#include "core/preprocessing/WaveletTransform.h"

namespace {

// The common tail of the four help texts, so the options that TakeFiles reads are described in one
// place.
std::string FormatsHelp() {
    return "OUT may be IN itself; IN or OUT \"-\" is standard input or output (then the\n"
           "protocol lines go to standard error).\n"
           "  --json   the run as one JSON object: input, output, points, the step's numbers\n"
           "           and protocol_text, its protocol lines\n"
           "  --quiet  print no protocol lines\n" +
           rpcli::ProfileInputHelp();
}

// What the four commands share from the command line to the report. TakeFiles fills in the names
// and flags, the run adds protocol lines, settings and a note, and Report prints them; a command
// therefore calls Report last, once the result has been saved.
struct InOut {
    std::string in, out;
    rpcli::TProfileInput input;
    bool json = false, quiet = false;
    std::vector<std::string> protocol;         // the step's protocol lines
    rp::TJson settings = rp::TJson::object();  // the step's settings, for --json
    std::string note;  // a line after the protocol, in words (the JSON has the settings)

    // The protocol lines, or with --json the run as one object; on the error stream when the
    // profile goes to the output.
    void Report(rpcli::CliContext& io, int points) const {
        // A profile written to "-" occupies the standard output, so the report moves to the error
        // stream and the two do not mix.
        std::ostream& report = rpcli::IsStdStream(out) ? io.err : io.out;
        // --json is tested first, so with --json --quiet the object is still printed; --quiet only
        // silences the plain lines.
        if (json) {
            rp::TJson j = {{"input", in}, {"output", out}};
            // Adds the step's own entries to the same object, next to input and output.
            j.update(rp::StepJson(points, settings, protocol));
            rp::PrintJson(report, j);
        } else if (!quiet) {
            for (const std::string& line : protocol) report << line << "\n";
            if (!note.empty()) report << note << "\n";
        }
    }
};

// Call this after the command has taken its own options: CheckAllUsed runs here, and an option not
// yet taken would count as unknown. The two names are read last, from what is left as positional
// arguments.
InOut TakeFiles(rpcli::Args& args, const std::string& command) {
    InOut files;
    files.json = args.Flag("json");
    files.quiet = args.Flag("quiet");
    files.input = rpcli::TakeProfileInput(args);
    args.CheckAllUsed();
    std::vector<std::string> names = args.Positional();
    // Exactly two names are accepted; a third is an error, not a further input.
    if (names.size() != 2)
        throw rpcli::UsageError("expected IN and OUT (see rprofile-cli " + command + " --help)");
    files.in = names[0];
    files.out = names[1];
    return files;
}

void LoadProfile(rp::TKV_GetXY& xy, const InOut& files) {
    rpcli::LoadProfile(xy, files.in, files.input);
}

// Integer gets the limits as long long and the result is then narrowed, so callers must pass
// limits that fit into an int, as all those below do.
int IntOption(rpcli::Args& args, const std::string& name, long long fallback, long long low,
              long long high) {
    return static_cast<int>(args.Integer(name, fallback, low, high));
}

std::string Lower(std::string s) {
    // tolower is defined only for values of unsigned char and EOF; without the inner cast a byte
    // above 127 could arrive as a negative number.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A keyword from `names` (case-insensitive) or its index as a number.
int Choice(const std::string& option, const std::string& value,
           const std::vector<std::string>& names) {
    // Only the typed value is lowered, so the entries of names must be in lower case themselves.
    // The result is the position in the list: "Both" and "3" both give 3 for the background modes,
    // while "03" matches nothing and is refused.
    const std::string v = Lower(value);
    for (size_t i = 0; i < names.size(); ++i)
        if (v == names[i] || v == std::to_string(i)) return static_cast<int>(i);
    // Builds the choices for the message in list order, such as "left|right|none".
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : "|") + n;
    throw rpcli::UsageError("--" + option + " must be " + list + ", not '" + value + "'");
}

// Runs `step` from the profile of IN into a new array and writes that to OUT; its protocol
// lines are kept in `files`.
// Runs the step and writes its result; `check`, when given, may refuse the result (by
// throwing) before anything is written.
int RunStepOnFiles(rp::TKV_Calc& step, InOut& files, rp::TKV_GetXYBuffer& data,
                   rpcli::CliContext& io, const std::function<void()>& check = {}) {
    // The result gets its own buffer, and IN is already fully in memory, so OUT may name the same
    // file.
    rp::TKV_GetXYBuffer result;
    const rp::TKV_TextList lines = rp::RunStep(step, data, result);
    // Runs after the step, because only then is it known whether the result is usable. An
    // exception here skips the save and leaves OUT as it was.
    if (check) check();
    rpcli::SaveProfile(result, files.out, files.input, io.out);
    // The protocol is added only after the save succeeded, so a failed write never shows the lines
    // of a finished step.
    files.protocol.insert(files.protocol.end(), lines.begin(), lines.end());
    return result.Count();
}

int RunSmooth(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    // The position in this list is passed to SetSmoothMode unchanged, so the order of the names is
    // the numbering of the modes.
    const int mode =
        Choice("method", args.Value("method", "linear"), {"linear", "cubic", "median"});
    // The width is passed on as typed; how it turns into a window depends on the method. By the
    // help, a median with W = 4 covers 2*(4 div 2)+1 = 5 points, the same as W = 5.
    const int width = IntOption(args, "width", 5, 1, INT_MAX - 1);
    InOut files = TakeFiles(args, "smooth");
    rp::TKV_GetXYBuffer data;
    data.Name = "KV_XY";
    LoadProfile(data, files);
    rp::TKV_SmoothALL step;
    step.SetSmoothMode(mode);
    step.SetWidthOfBase(width);
    // The inner call finishes before Report starts, so the protocol lines it puts into files are
    // there to be printed.
    files.Report(io, RunStepOnFiles(step, files, data, io));
    return 0;
}

int RunBackground(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    // The default "3" is given by its index and means "both".
    const int mode = Choice("mode", args.Value("mode", "3"), {"between", "left", "right", "both"});
    // Presence is asked for separately because 0 is a valid mark, and because the default on the
    // right needs the number of points, which is known only after loading.
    const bool hasLeft = args.Has("left"), hasRight = args.Has("right");
    const int left = IntOption(args, "left", 0, INT_MIN + 1, INT_MAX);
    const int right = IntOption(args, "right", 0, INT_MIN + 1, INT_MAX);
    const std::string fonFile = args.OutputFile("fon");
    const bool hasSeed = args.Has("seed");
    // Read as long long so that the whole range of an unsigned 32-bit number can be checked before
    // the cast below; 0xFFFFFFFF is 4294967295.
    const long long seed = args.Integer("seed", 1);
    if (seed < 0 || seed > 0xFFFFFFFFLL)
        throw rpcli::UsageError("--seed must lie between 0 and 4294967295");
    InOut files = TakeFiles(args, "background");
    rp::TKV_GetXYBuffer data;
    data.Name = "KV_XY";
    LoadProfile(data, files);
    rp::TKV_DelFon step;
    // Without marks the regions are those of a fresh dialog: marks on the first and last point.
    step.SetLeftPoint(hasLeft ? left : 0);
    // Indexes count from 0, so a profile of 500 points gets its right mark at 499 by default.
    step.SetRightPoint(hasRight ? right : data.Count() - 1);
    step.SetMode(mode);
    // Without --seed the step keeps the seed it was built with.
    if (hasSeed) step.SetRandomSeed(static_cast<uint32_t>(seed));
    rp::TKV_GetXYBuffer fon(rp::Tr("Функция фона"));
    fon.Name = "R_Fon";
    // The step is handed only the address, so fon has to live until the run is over; it is saved
    // further down.
    if (!fonFile.empty()) step.SetFon(&fon);
    // A region of one point (--mode left or right without its mark) fits no line: the zero
    // line would leave the profile as it was under a report of success.
    const int points = RunStepOnFiles(step, files, data, io, [&] {
        // With --mode left and no --left the region is the points 0..0, a single point; --left 20
        // would give it 21 points.
        if (!step.LineFitted())
            throw rp::Error(
                "the regions of the background hold fewer than two points (the profile has " +
                std::to_string(data.Count()) +
                "): no line to take off; mark them with --left I and --right J");
    });
    // Reached only when the line was fitted and OUT was saved, so a refused run leaves no
    // background file either.
    if (!fonFile.empty()) rpcli::SaveProfile(fon, fonFile, files.input, io.out);
    files.Report(io, points);
    return 0;
}

// Returns a reference into the anode table, and RunDoublet takes its address; this relies on
// Anodes() handing out a table that lasts, not a temporary copy.
const rp::TAnodeRec& FindAnode(const std::string& text) {
    const std::vector<rp::TAnodeRec>& table = rp::Anodes();
    long long z = 0;
    // Text that reads as an integer is compared with atomic numbers only, anything else with the
    // symbols in any case: "29" and "cu" both find Cu.
    const bool byZ = rp::TryParseInteger(text, z);
    for (const rp::TAnodeRec& a : table)
        if (byZ ? a.Z == z : Lower(a.Name) == Lower(text)) return a;
    // On failure the message lists the whole table, with entries such as "Cu (29)", so the user
    // can choose from it.
    std::string list;
    for (const rp::TAnodeRec& a : table)
        list += (list.empty() ? "" : ", ") + a.Name + " (" + std::to_string(a.Z) + ")";
    throw rpcli::UsageError("unknown anode '" + text + "'; the table holds " + list);
}

// --lambda L1,L2: two positive wavelengths.
bool TakeWavelengths(rpcli::Args& args, double& l1, double& l2) {
    // False means the option is absent, and l1 and l2 keep the caller's values. Text that is
    // present but malformed throws instead.
    const std::string text = args.Value("lambda");
    if (text.empty()) return false;
    // Splits at the first comma and reads both halves with a decimal point: "1.540562,1.544390"
    // gives l1 and l2. Writing !(l1 > 0) also refuses NaN, which l1 <= 0 would let through, and
    // isfinite refuses infinity.
    const size_t comma = text.find(',');
    if (comma == std::string::npos || !rp::TryParseNumber(text.substr(0, comma), l1, '.') ||
        !rp::TryParseNumber(text.substr(comma + 1), l2, '.') || !(l1 > 0) || !(l2 > 0) ||
        !std::isfinite(l1) || !std::isfinite(l2))
        throw rpcli::UsageError("--lambda must be two positive wavelengths L1,L2 (A), not '" +
                                text + "'");
    return true;
}

// Settles the wavelengths and the ratio first, each from the most explicit source available, and
// keeps the name of that source for the note. Part of the choice needs the values stored in the
// profile, so it can be made only after loading; the step is set up and run after that.
int RunDoublet(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    const std::string anodeText = args.Value("anode");
    if (!anodeText.empty()) FindAnode(anodeText);  // a bad name fails before the reading
    double l1 = 0, l2 = 0;
    const bool given = TakeWavelengths(args, l1, l2);
    if (given && !anodeText.empty()) throw rpcli::UsageError("give --anode or --lambda, not both");
    const bool ratioGiven = args.Has("ratio");
    double ratio = args.Number("ratio", rp::kDubletRatio);
    // Written as a negation so that NaN fails too; 0 and 1 themselves are allowed.
    if (!(ratio >= 0 && ratio <= 1)) throw rpcli::UsageError("--ratio must lie between 0 and 1");
    const int mode = Choice("mode", args.Value("mode", "left"), {"left", "right", "none"});
    const int shift = Choice("shift", args.Value("shift", "point"), {"point", "mean"});
    InOut files = TakeFiles(args, "doublet");
    rp::TKV_GetXYBuffer data;
    data.Name = "KV_XY";
    LoadProfile(data, files);
    // Without --anode or --lambda: the file's own pair when it gives one, else the anode of
    // its wavelength, else Cu.
    std::string source = "--lambda";
    if (!given) {
        // A null pointer tells DoubletPair that no anode was asked for, which leaves the choice to
        // the wavelengths of the file. A named anode is looked up a second time here, and its name
        // has already been checked.
        const rp::TKalphaPair pair =
            rp::DoubletPair(anodeText.empty() ? nullptr : &FindAnode(anodeText), data.FWavelength,
                            data.FWavelength2);
        l1 = pair.Lalfa1;
        l2 = pair.Lalfa2;
        // Anode is followed only when the pair did not come from the file.
        source = pair.FromFile ? "the file" : "anode " + pair.Anode->Name;
    }
    // Without --ratio: the ratio the file states, else the usual half.
    std::string ratioSource = ratioGiven ? "--ratio" : "default";
    // Only a positive ratio counts as stated by the file, and a --ratio on the command line wins
    // over it.
    if (!ratioGiven && data.FRatio > 0) {
        ratio = data.FRatio;
        ratioSource = "the file";
    }
    rp::TKV_Dublet step;
    step.SetLalfa1(l1);
    step.SetLalfa2(l2);
    step.SetRatio(ratio);
    // The index goes to the step as it is: left 0, right 1, none 2. Reordering the names in Choice
    // would change the meaning of the mode.
    step.Setmode_dublet(mode);
    // Unlike the mode, the shift is translated by hand: index 1, "mean", gives dsMean and index 0
    // gives dsPerPoint.
    step.SetShiftMode(shift == 1 ? rp::dsMean : rp::dsPerPoint);
    const int points = RunStepOnFiles(step, files, data, io);
    // The note and the settings carry the same three numbers, one for readers and one for --json.
    // The sources appear only in the note, for instance "(--lambda), ratio 0.5 (default)".
    files.note = "# K-alpha1 " + rp::FormatGeneral(l1, '.') + " A, K-alpha2 " +
                 rp::FormatGeneral(l2, '.') + " A (" + source + "), ratio " +
                 rp::FormatGeneral(ratio, '.') + " (" + ratioSource + ")";
    files.settings = {{"lambda1", l1}, {"lambda2", l2}, {"ratio", ratio}};
    files.Report(io, points);
    return 0;
}

// Does without RunStepOnFiles because the filter is a plain function and not a step object. The
// save and the protocol line are therefore handled here, in the same order: save first, then
// record.
int RunWavelet(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    const int order = IntOption(args, "order", 3, INT_MIN, INT_MAX);
    const int levels = IntOption(args, "levels", 3, 0, 64);
    InOut files = TakeFiles(args, "wavelet");
    rp::TKV_GetXYBuffer data, result;
    data.Name = result.Name = "KV_XY";
    LoadProfile(data, files);
    // The result is a fresh buffer, so the caption of the input has to be carried over by hand
    // before saving.
    result.SetCaption(data.Caption());
    rp::WaveletSmoothing(data, result, order, levels);
    rpcli::SaveProfile(result, files.out, files.input, io.out);
    files.protocol.push_back(rp::WaveletProtocolLine(order, levels));
    files.settings = {{"order", order}, {"levels", levels}};
    files.Report(io, result.Count());
    return 0;
}

}  // namespace

namespace rpcli {

// Each of the four entries joins a help text of its own with FormatsHelp and ends with
// kBatchInOut; their handlers all take exactly one IN and one OUT through TakeFiles.
void RegisterStepsCommands(CliCommands& commands) {
    commands.Add({
        "smooth",
        "smooth a profile (moving average, five-point cubic, moving median)",
        std::string(
            "usage: rprofile-cli smooth [--method linear|cubic|median] [--width W] [--json] "
            "[--quiet]\n"
            "       IN OUT\n"
            "\n"
            "  --method M  linear: centred moving average over W points (W raised to at\n"
            "              least 3 and made odd); cubic: the five-point least-squares cubic\n"
            "              smoother (W only names it); median: moving median over\n"
            "              2*(W div 2)+1 points. Default linear.\n"
            "  --width W   window width in points, default 5\n"
            "\n"
            "The end points that a window does not cover keep their values. Prints the\n"
            "step's protocol line.\n\n") +
            FormatsHelp(),
        RunSmooth,
        kBatchInOut,
    });
    // The numbers beside the modes are the positions in the list that RunBackground passes to
    // Choice, so the two must be changed together.
    commands.Add({
        "background",
        "remove a least-squares linear background fitted to marked regions",
        std::string(
            "usage: rprofile-cli background [--mode M] [--left I] [--right J] [--fon FILE]\n"
            "                               [--seed S] [--json] [--quiet]\n"
            "       IN OUT\n"
            "\n"
            "Fits a straight line by least squares to the points of the chosen regions, subtracts\n"
            "it from every point and replaces results that are not positive by a value between\n"
            "0.00001 and 0.00002.\n"
            "\n"
            "  --mode M   regions: between (0) the points I..J; left (1) the points 0..I;\n"
            "             right (2) the points J..N-1; both (3, default) left and right\n"
            "  --left I   index of the last point of the left region (default 0)\n"
            "  --right J  index of the first point of the right region (default N-1)\n"
            "  --fon FILE also write the fitted background line, one point per abscissa\n"
            "  --seed S   seed of the draws of the small positive values (default 1)\n"
            "\n"
            "Regions of fewer than two points (--mode left without --left, right without\n"
            "--right) fit no line: the run fails and writes nothing.\n"
            "Prints the step's two protocol lines.\n\n") +
            FormatsHelp(),
        RunBackground,
        kBatchInOut,
    });
    // The order of precedence described here is carried out in RunDoublet, partly before and
    // partly after the file is loaded. The default ratio is typed as text and has to agree with
    // kDubletRatio.
    commands.Add({
        "doublet",
        "remove the K-alpha2 component (Rachinger correction)",
        std::string(
            "usage: rprofile-cli doublet [--anode SYMBOL|Z | --lambda L1,L2] [--ratio R]\n"
            "                            [--mode left|right|none] [--shift point|mean] [--json] "
            "[--quiet]\n"
            "       IN OUT\n"
            "\n"
            "Removes the K-alpha2 component of a profile recorded with K-alpha radiation; the\n"
            "abscissas are 2-theta in degrees, ascending.\n"
            "\n"
            "  --anode A  anode of the tube by symbol or atomic number (Cr, Fe, Co, Ni, Cu, Mo,\n"
            "             Ag): the K-alpha1 and K-alpha2 of the anode table\n"
            "  --lambda L1,L2  the K-alpha1 and K-alpha2 wavelengths in A (e.g.\n"
            "             1.540562,1.544390). Without either: the file's own K-alpha1 and\n"
            "             K-alpha2 when it states both, else the anode of its wavelength, else Cu\n"
            "  --ratio R  I(K-alpha2)/I(K-alpha1), 0..1; default the ratio the file states\n"
            "             (XRDML), else 0.5\n"
            "  --mode M   left: recursion from the left with the intensity ratio (default);\n"
            "             right: recursion from the right (takes the whole value); none: no\n"
            "             correction\n"
            "  --shift S  point: the K-alpha2 image of each point at its own angle,\n"
            "             sin(theta2) = (lambda2/lambda1) sin(theta), the corrected profile\n"
            "             interpolated there by the cubic through four points (default); mean:\n"
            "             one shift for the whole profile from its mean angle and mean step\n"
            "             (only for a short fragment around one maximum)\n"
            "\n"
            "Prints the step's protocol line and a line \"# K-alpha1 ... A, K-alpha2 ... A\n"
            "(SOURCE), ratio R (SOURCE)\" naming the wavelengths and the ratio used and where\n"
            "they came from.\n\n") +
            FormatsHelp(),
        RunDoublet,
        kBatchInOut,
    });
    // The defaults named here repeat the literals passed to IntOption in RunWavelet, 3 for the
    // order and 3 for the levels.
    commands.Add({
        "wavelet",
        "smooth a profile by Daubechies wavelet filtering",
        std::string(
            "usage: rprofile-cli wavelet [--order N] [--levels L] [--json] [--quiet]\n"
            "       IN OUT\n"
            "\n"
            "Decomposes the ordinates (followed by one 0) with the Daubechies filter of\n"
            "order N (1..10, default 3) over L levels (default 3), sets every detail\n"
            "coefficient to zero and rebuilds the profile from the coarsest approximation.\n"
            "\n") +
            FormatsHelp(),
        RunWavelet,
        kBatchInOut,
    });
}

}  // namespace rpcli
