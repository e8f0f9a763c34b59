// rprofile-cli digitize IMAGE OUT: turns a picture into a profile with the algorithm of one
// of the three digitizing windows and writes it by the output's extension.
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "cli/CliRegistry.h"
#include "cli/PictureLoader.h"
#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/digitizing/Digitizers.h"
#include "core/digitizing/ImageWindowRules.h"
#include "core/formats/ProfileFormats.h"
#include "core/json/JsonWriter.h"
#include "core/model/UKV_GetXY.h"

namespace {

// Turns a picture into a profile by a chosen digitizing method and saves it by the output's
// extension. RunDigitize takes the options as text; Position, ParseColor and ParsePair, the latter
// two on top of SplitCommas, turn them into one TGraphWinSettings. Only when every value has been
// accepted is the picture loaded, digitized, stored in a profile and saved. A bad value is a
// UsageError quoting the option and its text, so it ends the run before any file is touched.
std::vector<std::string> SplitCommas(const std::string& s) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t comma = s.find(',', start);
        // Empty parts are kept, so "1,,2" gives three parts and "1,2," ends with an empty one. The
        // callers rely on this to refuse a wrong count or a blank number.
        parts.push_back(s.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

// Accepts exactly three integers: "255,128,0" passes, while "1,2" has too few parts and "256,0,0"
// is out of range.
rp::TPixelColor ParseColor(const std::string& option, const std::string& text) {
    std::vector<std::string> p = SplitCommas(text);
    long long v[3];
    bool ok = p.size() == 3;
    // Stops at the first bad channel. The later elements of v are then unset, so v may be read
    // only after ok has been tested.
    for (size_t i = 0; ok && i < 3; ++i)
        ok = rp::TryParseInteger(p[i], v[i]) && v[i] >= 0 && v[i] <= 255;
    if (!ok)
        throw rpcli::UsageError("--" + option + " wants R,G,B with three integers 0..255, not \"" +
                                text + "\"");
    return rp::PixelColor(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]));
}

// Writes straight into the caller's variables, so `first` may already be changed when a bad second
// number raises the error. The order of the two is not checked, which lets a scale run downwards,
// as "100,20" does. The decimal sign is a point, leaving the comma free to part them.
void ParsePair(const std::string& option, const std::string& text, double& first, double& second) {
    std::vector<std::string> p = SplitCommas(text);
    if (p.size() != 2 || !rp::TryParseNumber(p[0], first, '.') ||
        !rp::TryParseNumber(p[1], second, '.'))
        throw rpcli::UsageError("--" + option + " wants two numbers A,B (decimal point), not \"" +
                                text + "\"");
}

// An absent option gives 0, the documented default position. Negative positions are accepted.
int Position(rpcli::Args& args, const std::string& option) {
    std::string text = args.Value(option);
    if (text.empty()) return 0;
    long long v = 0;
    // The range is tested before narrowing: 3000000000 parses as a long long but does not fit a
    // 32-bit int and is refused.
    if (!rp::TryParseInteger(text, v) || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        throw rpcli::UsageError("--" + option + " wants a pixel position (an integer), not \"" +
                                text + "\"");
    return static_cast<int>(v);
}

// Returns 0 once the profile is saved; every fault leaves as an exception.
int RunDigitize(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    const std::string method = args.Value("method");
    const std::string from = args.Value("from"), to = args.Value("to");
    const std::string range = args.Value("range", "all");
    const std::string xCal = args.Value("x-cal"), yCal = args.Value("y-cal");
    const bool allPoints = args.Flag("all-points");
    const bool quiet = args.Flag("quiet");
    const bool json = args.Flag("json");
    rp::TGraphWinSettings s;
    s.ntl = Position(args, "left");
    s.ntr = Position(args, "right");
    s.ntv = Position(args, "top");
    s.ntn = Position(args, "bottom");
    // The four positions above are options too, so this must stay below them, and Positional after
    // it.
    args.CheckAllUsed();
    std::vector<std::string> files = args.Positional();
    if (files.size() != 2)
        throw rpcli::UsageError("expected IMAGE and OUT (see rprofile-cli digitize --help)");

    const rp::TDigitizerInfo* info = rp::FindDigitizer(method);
    if (!info)
        throw rpcli::UsageError("--method wants strip, picture or plate, not \"" + method + "\"");
    // Without --from or --to the colour keeps the default of TGraphWinSettings, which the help
    // text gives as 0,0,0.
    if (!from.empty()) s.StartColor = ParseColor("from", from);
    if (!to.empty()) s.EndColor = ParseColor("to", to);
    // The place in this list is the number stored in rgd: "all" gives 0 and "between" gives 3.
    // Reordering the names would change which columns are scanned.
    const char* ranges[] = {"all", "left", "right", "between"};  // by item of the range group
    // No item has the number -1, so it still stands after the loop only when no name matched.
    s.rgd = -1;
    for (int i = 0; i < 4; ++i)
        if (range == ranges[i]) s.rgd = i;
    if (s.rgd < 0)
        throw rpcli::UsageError("--range wants all, left, right or between, not \"" + range + "\"");
    // The flag is set only together with its two values, so a calibration is never switched on
    // without numbers; the same holds for --y-cal below.
    if (!xCal.empty()) {
        s.CBX = true;
        ParsePair("x-cal", xCal, s.lce, s.rce);
    }
    if (!yCal.empty()) {
        s.CBY = true;
        ParsePair("y-cal", yCal, s.vce, s.nce);
    }

    // Comes after all the checks because the first use loads the picture reader's library, a cost
    // that a mistyped option should not bring.
    const rp::RgbImage picture = rpcli::LoadPicture(files[0]);
    rp::TKV_GetXYBuffer profile(rp::Tr(rp::graphwin::kProfileCaption));
    profile.Name = "KVS1";
    rp::StoreProfile(rp::Digitize(info->Method, picture, s, allPoints), profile);
    // Saving comes before the summary, so a save that throws leaves no success message behind.
    rp::SaveByExtension(profile, files[1]);
    // --json is tested first and therefore still prints when --quiet is given too.
    if (json)
        rp::PrintJson(io.out, {{"input", files[0]},
                               {"output", files[1]},
                               {"method", method},
                               {"points", profile.Count()}});
    else if (!quiet)
        io.out << profile.Count() << " points: " << files[0] << " -> " << files[1] << "\n";
    return 0;
}

}  // namespace

namespace rpcli {

void RegisterDigitizeCommands(CliCommands& commands) {
    // kBatchInOut lets the batch runner repeat the command over pairs of picture and profile. The
    // list of extensions in the help is asked from the formats when the command is registered, so
    // it needs no upkeep here.
    commands.Add({
        "digitize",
        "digitize a profile from a picture (chart strip, any curve, photographic plate)",
        "usage: rprofile-cli digitize IMAGE OUT --method strip|picture|plate [options]\n"
        "\n"
        "Reads IMAGE (PNG, JPEG, BMP, TIFF, GIF, PBM, PGM or PPM, told by its first bytes, up to\n"
        "256 MB decoded; SVG only in the workbench; transparent parts count as white) and\n"
        "writes the digitized profile to OUT by its extension (" +
            rp::WritableExtensionsText() +
            ";\nany other extension writes text format 1).\n"
            "Pixel positions count from the top-left corner: columns from the left, rows "
            "downwards.\n"
            "\n"
            "  --method strip    follow a curve drawn by a chart recorder: a pixel counts only "
            "when\n"
            "                    the curve continues into the next column\n"
            "  --method picture  the same without the continuation test, for any picture of a "
            "curve\n"
            "  --method plate    blackening of a photographic plate, (1 - (R+G+B)/765) * 100 per "
            "cent,\n"
            "                    averaged over the rows TOP..BOTTOM, for columns LEFT..RIGHT "
            "(either\n"
            "                    order); abscissa = column; colours and calibration do not apply\n"
            "\n"
            "Curve methods (strip, picture) scan each column from 50 rows above the bottom edge "
            "up\n"
            "to row 1:\n"
            "  --from R,G,B --to R,G,B   colour range of the curve, each channel between the two\n"
            "                            (default 0,0,0 for both: pure black only)\n"
            "  --range all|left|right|between\n"
            "                            columns: all (default), LEFT..last, 0..RIGHT, "
            "LEFT..RIGHT\n"
            "  --left COL --right COL --top ROW --bottom ROW\n"
            "                            reference positions (default 0)\n"
            "  --x-cal LEFTVAL,RIGHTVAL  abscissa LEFTVAL at column LEFT and RIGHTVAL at column "
            "RIGHT\n"
            "                            (without it: the column number)\n"
            "  --y-cal TOPVAL,BOTTOMVAL  ordinate TOPVAL at row TOP and BOTTOMVAL at row BOTTOM\n"
            "                            (without it: (1 - row / (height + 2)) * 100)\n"
            "  --all-points              every matching pixel of a column gives a point (default:\n"
            "                            only the lowest one)\n"
            "  --quiet                   print nothing on success\n"
            "  --json                    print {input, output, method, points} on success",
        RunDigitize,
        kBatchInOut,
    });
}

}  // namespace rpcli
