// rprofile-cli warren-averbach / williamson-hall: size and microstrain of a material from
// the shapes of its diffraction lines.
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliInput.h"
#include "cli/CliRegistry.h"
#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/files/Anodes.h"
#include "core/fitting/DecomposeFit.h"
#include "core/json/BreadthSource.h"
#include "core/json/JsonWriter.h"
#include "core/peaks/LineProfile.h"
#include "core/peaks/WilliamsonHall.h"

namespace {

using rp::TJson;
using rpcli::Num;

// The line of `file`; `wavelength`, when given, receives the file's wavelength (0: none).
rp::TLineProfile ReadLine(const std::string& file, rp::TBackgroundMode background,
                          double* wavelength = nullptr) {
    // Loads the file into a temporary buffer and hands on only its points and, when asked, its
    // wavelength. Only the first line of a Warren-Averbach pair asks for it, to choose the anode.
    rp::TKV_GetXYBuffer xy;
    rpcli::LoadProfile(xy, file);
    if (wavelength) *wavelength = xy.FWavelength;
    rp::TLineProfile line;
    xy.GetXYVectors(line.X, line.Y);
    // The mode is only recorded with the line here; the points stay as they were read, and the
    // background is dealt with in the analysis.
    line.Background = background;
    return line;
}

// Infinite and NaN values print as "-", which keeps the number of columns the same in every row of
// the table.
std::string Cell(double v) {
    return std::isfinite(v) ? Num(v) : "-";
}

// The rules of the instrumental correction, as the help and the text output name them.
std::string CorrectionRuleHelp(rp::TInstrumentRule rule) {
    // The rules differ a good deal in effect: a breadth of 0.5 with an instrumental one of 0.3
    // leaves 0.2 by the Lorentz rule and 0.4 by the Gauss rule. None leaves the switch and gets
    // the word after it.
    switch (rule) {
        case rp::TInstrumentRule::Lorentz:
            return "beta - beta_inst";
        case rp::TInstrumentRule::Gauss:
            return "sqrt(beta^2 - beta_inst^2)";
        case rp::TInstrumentRule::Voigt:
            return "Voigt: Lorentzian parts beta - beta_inst, Gaussian parts "
                   "sqrt(beta^2 - beta_inst^2), parts from fwhm/beta";
        case rp::TInstrumentRule::None:
            break;
    }
    return "none";
}

// Checks all options and arguments before the first file is read, then loads the two orders and,
// if given, the two standard lines, and passes them to one call of WarrenAverbach. Everything
// printed about the result comes from what that call returns.
int RunWarrenAverbach(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    // Asks for three values after --hkl, and below for two after --standard, so that these words
    // are not taken for the FIRST and SECOND files. The fixed array hkl further down relies on
    // there being no more than three.
    const std::vector<std::string> hklText = args.Values("hkl", 3);
    const std::vector<std::string> standards = args.Values("standard", 2);
    const bool json = args.Flag("json");
    const bool quiet = args.Flag("quiet");
    const std::string anodeName = args.Value("anode");
    if (!anodeName.empty()) rpcli::FindAnode(anodeName);  // a bad name fails before the reading
    // The text is kept beside the parsed mode because both forms of output repeat it.
    const std::string backgroundText = args.Choice("background", {"none", "linear"}, "linear");
    const rp::TBackgroundMode background = rp::BackgroundModeFromText(backgroundText);
    rp::TWarrenAverbachOptions o;
    // Without --count the default of the options structure stays in force. The help states that
    // default as a plain number, so the two have to be changed together.
    o.Count = int(args.Integer("count", o.Count, 3, 10000));
    // The 0 used without --step leaves the choice to the analysis, which by the help takes 1 over
    // the larger interval of the two lines in s.
    o.Step = args.Number("step", 0);
    if (o.Step < 0) throw rpcli::UsageError("--step must be positive");
    std::array<int, 3> hkl{};
    for (size_t i = 0; i < hklText.size(); ++i) {
        long long v = 0;
        // Parsed into a wide integer first, so that the limits of -1000 to 1000 are checked before
        // the value is narrowed to int. Negative indices are allowed.
        if (!rp::TryParseInteger(hklText[i], v) || v < -1000 || v > 1000)
            throw rpcli::UsageError("--hkl wants three whole numbers H K L, not '" + hklText[i] +
                                    "'");
        hkl[i] = int(v);
    }
    args.CheckAllUsed();
    const std::vector<std::string> files = args.Positional();
    // The number of files is checked before --hkl, so a call without arguments is told about the
    // missing files first.
    if (files.size() != 2) throw rpcli::UsageError("expected FIRST and SECOND (see --help)");
    if (hklText.empty()) throw rpcli::UsageError("--hkl H K L is required (see --help)");
    double fileWavelength = 0;
    const rp::TLineProfile first = ReadLine(files[0], background, &fileWavelength);
    // A name given with --anode wins; otherwise the wavelength of the first file decides, and by
    // the help Cu is the last resort.
    const rp::TAnodeRec& anode = rpcli::NamedOrFileAnode(anodeName, fileWavelength);
    // The calculation uses the anode's K-alpha1 from the table, not the wavelength stored in the
    // file, and the same value serves both orders.
    const double lambda = rp::GetLalfa1(anode.Z);
    const rp::TLineProfile second = ReadLine(files[1], background);
    // Declared outside the block below because the options keep pointers to them: both must still
    // exist when WarrenAverbach runs. Without --standard the pointers are left as they are by
    // default and no correction is made.
    rp::TLineProfile std1, std2;
    if (!standards.empty()) {
        std1 = ReadLine(standards[0], background);
        std2 = ReadLine(standards[1], background);
        o.Standard1 = &std1;
        o.Standard2 = &std2;
    }
    // Only the indices of the first reflection go in; those of the second and the order between
    // them come back in the result, which is why the output prints w.Hkl1 and w.Hkl2.
    const rp::TWarrenAverbach w = rp::WarrenAverbach(first, second, hkl, lambda, o);

    std::ostringstream out;
    if (json) {
        TJson j;
        j["first"] = files[0];
        j["second"] = files[1];
        j["hkl"] = w.Hkl1;
        j["hkl2"] = w.Hkl2;
        j["order"] = w.Order;
        j["anode"] = anode.Name;
        j["lambda"] = lambda;
        j["background"] = backgroundText;
        // Null when no standards were given, so the key is there in either case.
        j["standards"] = standards.empty() ? TJson() : rp::JsonTexts(standards);
        j["d1"] = w.D1;
        j["d2"] = w.D2;
        j["s1"] = w.S1;
        j["s2"] = w.S2;
        // The arrays run parallel to l, and coefficients that could not be separated appear in
        // them as null, where the text table has "-".
        j["l"] = rp::JsonNumbers(w.L);
        j["size"] = rp::JsonNumbers(w.Size);
        j["strain"] = rp::JsonNumbers(w.Strain);
        j["distribution"] = rp::JsonNumbers(w.Distribution);
        j["a1"] = rp::JsonNumbers(w.A1);
        j["a2"] = rp::JsonNumbers(w.A2);
        j["l_area"] = w.LArea;
        j["l_volume"] = w.LVolume;
        j["slope_points"] = w.SlopePoints;
        j["slope_from"] = w.SlopeFrom;
        j["slope_to"] = w.SlopeTo;
        // Fractions of each line's area here, while the text output shows percent: 0.05 is printed
        // there as 5 %.
        j["tails"] = {w.Tails1, w.Tails2};
        // The notes are part of the JSON even with --quiet, which only silences them in the text.
        j["notes_text"] = rp::JsonTexts(w.Notes);
        rp::PrintJson(out, j);
    } else {
        auto hklText3 = [](const std::array<int, 3>& h) {
            return std::to_string(h[0]) + " " + std::to_string(h[1]) + " " + std::to_string(h[2]);
        };
        // Everything ahead of the column heads starts with "#", which sets the summary apart from
        // the tab-separated table.
        out << "# Warren-Averbach: " << files[0] << " (" << hklText3(w.Hkl1) << "), " << files[1]
            << " (" << hklText3(w.Hkl2) << "), anode " << anode.Name << ", lambda " << Num(lambda)
            << " A\n";
        out << "# d1 = " << Num(w.D1) << " A, d2 = " << Num(w.D2) << " A; background "
            << backgroundText
            << (standards.empty() ? ", no instrumental correction"
                                  : ", standards " + standards[0] + ", " + standards[1])
            << "\n";
        // The mean lengths and the limits of the slope go through Cell, as the analysis may be
        // unable to give them, for instance with too few usable points at the start of A_S.
        out << "# <L>_area = " << Cell(w.LArea) << " A (initial slope over " << w.SlopePoints
            << " points, L = " << Cell(w.SlopeFrom) << " - " << Cell(w.SlopeTo)
            << " A), <L>_vol = " << Cell(w.LVolume) << " A\n";
        out << "# tails beyond the intervals put back: " << Cell(100 * w.Tails1) << " % and "
            << Cell(100 * w.Tails2) << " % of the area\n";
        if (!quiet)
            for (const std::string& note : w.Notes) out << "# " << note << "\n";
        out << "L\tsize\tstrain\tdistribution\tA1\tA2\n";
        // All columns are indexed by the position in w.L, so each of these vectors has to be as
        // long as L.
        for (size_t k = 0; k < w.L.size(); ++k)
            out << Num(w.L[k]) << "\t" << Cell(w.Size[k]) << "\t" << Cell(w.Strain[k]) << "\t"
                << Cell(w.Distribution[k]) << "\t" << Cell(w.A1[k]) << "\t" << Cell(w.A2[k])
                << "\n";
    }
    io.out << out.str();
    return 0;
}

// Reads the sample's lines from a table or a decomposition's JSON into one common form, adds the
// standard's lines if there are any, and fits the straight line through WilliamsonHall. Both
// sources share all the code after the reading.
int RunWilliamsonHall(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    const bool json = args.Flag("json");
    const bool quiet = args.Flag("quiet");
    const std::string tableFile = args.Value("table");
    const std::string jsonFile = args.Value("from-json");
    const std::string shape = rpcli::TakeShape(args, "shape", rp::kDecomposeDefaultShape);
    const std::string standardFile = args.Value("standard");
    // Taken after --shape because that value is its default: a standard decomposed with the same
    // shape as the sample needs no option of its own.
    const std::string standardShape = rpcli::TakeShape(args, "standard-shape", shape);
    // Unlike warren-averbach, this command does not look for a wavelength in its input: without
    // --anode it takes Cu, so lines measured with another anode need the option.
    const rp::TAnodeRec& anode = rpcli::FindAnode(args.Value("anode", "Cu"));
    args.CheckAllUsed();
    if (!args.Positional().empty())
        throw rpcli::UsageError("unexpected argument " + args.Positional()[0]);
    // The comparison is true both when neither source is given and when both are, so exactly one
    // of them passes.
    if (tableFile.empty() == jsonFile.empty())
        throw rpcli::UsageError(
            "give either --table LINES.tf4 or --from-json FIT.json (see --help)");
    // A JSON file given as a table is refused here with a hint, before anything tries to read it
    // as lines of text.
    if (rp::IsJsonFileName(tableFile))
        throw rpcli::UsageError("--table reads a table of lines; give the JSON " + tableFile +
                                " as --from-json");
    const double lambda = rp::GetLalfa1(anode.Z);
    // For a table the --shape option tells how its widths become breadths, while a decomposition's
    // JSON brings its own shape. From here on sample.Shape is the one to use, not the option.
    const rp::TBreadthSource sample = jsonFile.empty()
                                          ? rp::BreadthSourceOfTable(tableFile, shape)
                                          : rp::BreadthSourceOfFitJson(jsonFile, shape);
    // A reference into sample, not a copy, and it is still read while printing, so sample has to
    // live until the end of the function.
    const std::vector<rp::TBreadthLine>& lines = sample.Lines;
    rp::TInstrument instrument;
    if (!standardFile.empty()) {
        // The rule follows the shape of the sample's lines, whatever the shape of the standard.
        // The standard's own shape matters only for turning its table into breadths.
        instrument.Rule = rp::InstrumentRuleOfShape(sample.Shape);
        instrument.Standard = rp::ReadBreadthSource(standardFile, standardShape).Lines;
    }
    const rp::TWilliamsonHall w = rp::WilliamsonHall(lines, lambda, instrument);
    // Taken from the result, not from instrument, so that the output names the rule the analysis
    // reports as used.
    const std::string rule = rp::InstrumentRuleKey(w.Rule);

    std::ostringstream out;
    if (json) {
        TJson j;
        j["source"] = jsonFile.empty() ? tableFile : jsonFile;
        j["anode"] = anode.Name;
        j["lambda"] = lambda;
        j["shape"] = rp::ShapeName(sample.Shape);
        j["correction"] = rule;
        j["standard"] = standardFile.empty() ? TJson() : TJson(standardFile);
        j["size"] = w.Size;
        j["sigma_size"] = w.SigmaSize;
        j["strain"] = w.Strain;
        j["sigma_strain"] = w.SigmaStrain;
        j["intercept"] = w.Intercept;
        j["slope"] = w.Slope;
        j["points"] = TJson::array();
        // Positions come from the input lines and everything else from the result, so the points
        // in w must match the lines one to one and in the same order.
        for (size_t i = 0; i < w.S.size(); ++i)
            j["points"].push_back({{"position", lines[i].Position},
                                   {"breadth", w.Measured[i]},
                                   {"instrument", w.Instrument[i]},
                                   {"physical", w.Physical[i]},
                                   {"s", w.S[i]},
                                   {"beta_star", w.BetaStar[i]}});
        j["notes_text"] = rp::JsonTexts(w.Notes);
        rp::PrintJson(out, j);
    } else {
        // With s in 1/A the line can be read directly: an intercept of 0.002 means D = 1/0.002 =
        // 500 A, and a slope of 0.004 means e = 0.004/2 = 0.002.
        out << "# Williamson-Hall: " << lines.size() << " lines, anode " << anode.Name
            << ", lambda " << Num(lambda) << " A; beta* = 1/D + 2 e s\n";
        if (standardFile.empty())
            out << "# no instrumental correction\n";
        else
            out << "# instrumental correction by the standard " << standardFile << ": " << rule
                << " (" << CorrectionRuleHelp(w.Rule) << ")\n";
        // A size, strain or error that is not finite shows as "-", for instance where two lines
        // leave no scatter to take the errors from.
        out << "size D = " << Cell(w.Size) << " +- " << Cell(w.SigmaSize) << " A\n";
        out << "strain e = " << Cell(w.Strain) << " +- " << Cell(w.SigmaStrain) << "\n";
        if (!quiet)
            for (const std::string& note : w.Notes) out << "# " << note << "\n";
        out << "2theta\tbreadth\tinstrument\tphysical\ts\tbeta*\n";
        for (size_t i = 0; i < w.S.size(); ++i)
            out << Num(lines[i].Position) << "\t" << Num(w.Measured[i]) << "\t"
                << Num(w.Instrument[i]) << "\t" << Num(w.Physical[i]) << "\t" << Num(w.S[i]) << "\t"
                << Num(w.BetaStar[i]) << "\n";
    }
    io.out << out.str();
    return 0;
}

}  // namespace

namespace rpcli {

// Registers both commands with their handlers. The help states defaults, limits and JSON keys as
// plain text, so a change of an option or a key in the two functions above has to be carried over
// here and into doc/json.md.
void RegisterLineProfileCommands(CliCommands& commands) {
    commands.Add({
        "warren-averbach",
        "column lengths and microstrain from two orders of one reflection",
        "usage: rprofile-cli warren-averbach FIRST SECOND --hkl H K L [--standard FILE1 FILE2]\n"
        "                       [--anode Cu] [--background none|linear] [--count N] [--step DL]\n"
        "                       [--json] [--quiet]\n\n"
        "FIRST and SECOND hold two orders of one reflection (e.g. 111 and 222), each a single\n"
        "line (2theta in degrees). Each is expanded in s = 2 sin(theta)/lambda at the column\n"
        "lengths L = 0, DL, 2 DL, ...; the moduli A(L), normalised to L = 0, are split by\n"
        "ln A(L) = ln A_S(L) - 2 pi^2 L^2 s^2 <e^2(L)> into:\n"
        "  size          the size coefficients A_S(L)\n"
        "  strain        the rms microstrain <e^2(L)>^(1/2)\n"
        "  distribution  the area-weighted column-length distribution <L>_area d2A_S/dL2, 1/A\n"
        "  l_area        the area-weighted mean column length from the initial slope, A: where\n"
        "                the tangent at L = 0 of a parabola through the first points of A_S\n"
        "                reaches zero (the points past the hook, from 0.75 natural steps on,\n"
        "                with A_S >= 0.8: at least three, down to 0.5); slope_points,\n"
        "                slope_from and slope_to give the points used\n"
        "  l_volume      the volume-weighted mean column length 2 int A_S dL, A\n"
        "Each line's tails beyond its interval, falling as 1/(s - s0)^2 with the weight of its "
        "own\n"
        "initial slope, are put back before the split (and their level under the line through the\n"
        "ends with --background linear); tails gives them as fractions of each line's area.\n"
        "Values that cannot be separated (coefficients below 0.01, <e^2> < 0) are - (null).\n"
        "--hkl H K L        indices of the first reflection (the second is its multiple)\n"
        "--standard F1 F2   instrumental correction (Stokes): a standard's lines at the two\n"
        "                   angles, their coefficients divide the sample's\n"
        "--background B     none, or linear (default): the line through the ends of each\n"
        "--count N          number of column lengths, default 20\n"
        "--step DL          step of L in A; default 1/(the larger interval of the two in s)\n"
        "--anode NAME       Cr, Fe, Co, Ni, Cu, Mo or Ag (its K-alpha1); default the anode\n"
        "                   of FIRST's wavelength, else Cu\n"
        "--json             {\"l\": [...], \"size\": [...], \"strain\": [...], \"l_area\": ..., "
        "...}\n"
        "                   (doc/json.md)\n"
        "--quiet            leave out the notes",
        RunWarrenAverbach,
    });
    // The table of shapes and rules in this help describes what InstrumentRuleOfShape selects, and
    // the short formulas repeat those of CorrectionRuleHelp; they should be kept in agreement.
    commands.Add({
        "williamson-hall",
        "size and microstrain from the integral breadths of decomposed lines",
        "usage: rprofile-cli williamson-hall --table LINES.tf4 [--shape S] [--anode Cu] [--json]\n"
        "       [--quiet]\n"
        "       rprofile-cli williamson-hall --from-json FIT.json [--anode Cu] [--json]\n"
        "       ... [--standard STD.tf4|STD.json [--standard-shape S]]\n\n"
        "Fits beta* = 1/D + 2 e s to the lines of a decomposition, with s = 2 sin(theta)/lambda\n"
        "and beta* = beta cos(theta)/lambda, beta the integral breadth (area/height, radians of\n"
        "2theta): D is the volume-weighted apparent size in A, e the apparent microstrain; their\n"
        "standard errors come from the scatter of three lines or more.\n"
        "--table F     a table of decomposed lines (.tf4, as the decomposition window saves it:\n"
        "              a title line, then per line its position, intensity, the widths and the\n"
        "              shape's own parameter; the table decompose prints starts each line with\n"
        "              its number: give decompose --json to --from-json instead); --shape S (a\n"
        "              decomposition's shape key, default koshi15) turns each line into its\n"
        "              integral breadth and full width at half height\n"
        "--from-json F the JSON of rprofile-cli decompose --json: its shape and lines with\n"
        "              position, height, area and fwhm\n"
        "--standard F  the decomposed lines of a standard (a table, read with --standard-shape,\n"
        "              default the --shape, or a decomposition's .json): the instrument's\n"
        "              breadth, interpolated linearly in 2theta between its lines (beyond them\n"
        "              the end line's), is taken off each line by the rule of the lines' shape:\n"
        "                koshi, koshi_a  lorentz: beta - beta_inst\n"
        "                gauss, gauss_a  gauss: sqrt(beta^2 - beta_inst^2)\n"
        "                other shapes    voigt: the Lorentzian and Gaussian parts of each breadth\n"
        "                                (de Keijser et al. 1982, from fwhm/beta) taken off by\n"
        "                                those two rules and joined into a Voigt breadth\n"
        "              without it the output says: no instrumental correction\n"
        "--json        the result (with \"correction\": the rule) and the points of the plot\n"
        "              (breadth, instrument, physical: degrees of 2theta) as one JSON object\n"
        "--quiet       leave out the notes",
        RunWilliamsonHall,
    });
}

}  // namespace rpcli
