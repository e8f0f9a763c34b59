// rprofile-cli peak-estimate / fourier: the estimators of one maximum and the Fourier
// coefficients of a maximum.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>

#include "cli/CliCsv.h"
#include "cli/CliInput.h"
#include "cli/CliRange.h"
#include "cli/CliRegistry.h"
#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/files/Anodes.h"
#include "core/json/JsonWriter.h"
#include "core/json/PeakJson.h"
#include "core/peaks/FourierPeak.h"
#include "core/peaks/LineProfile.h"
#include "core/peaks/UKV_CalcMax.h"

namespace {

using rp::TJson;
using rpcli::FindAnode;
using rpcli::LoadProfile;
using rpcli::Num;

// The profile of `file` within --range (every point without it).
void LoadInRange(rp::TKV_GetXY& xy, const std::string& file, const rpcli::TProfileInput& input,
                 double from, double to) {
    // The points are cut while they are still plain loaded data, so the array receives just the
    // wanted ones. After the move p must not be used again.
    rp::TLoadedProfile p = rpcli::LoadProfileData(file, input);
    rpcli::KeepRange(p, from, to, file);
    rp::PutIntoArray(xy, std::move(p));
}

// Measures one maximum with three estimators and reports the result as text, CSV or JSON. All
// arguments are checked before the profile is read.
int RunPeakEstimate(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    const bool json = args.Flag("json");
    const bool quiet = args.Flag("quiet");
    const std::string csvFile = args.OutputFile("csv");
    // Presence is asked separately from the value, since --y-frame 0 is a frame in its own right.
    // Without the option the estimators get nullopt instead of the placeholder 0.
    const bool framed = args.Has("y-frame");
    const double fraction = args.Number("y-frame", 0);
    // Infinite bounds stand for "no range": every finite x lies between them, so the loading code
    // needs no special case.
    double from = -HUGE_VAL, to = HUGE_VAL;
    rpcli::TakeRange(args, from, to);
    const rpcli::TProfileInput input = rpcli::TakeProfileInput(args);
    args.CheckAllUsed();
    std::vector<std::string> files = args.Positional();
    if (files.size() != 1) throw rpcli::UsageError("expected one input file (see --help)");
    // Both --csv - and --json claim the output stream, so the pair is examined before any file is
    // read.
    rpcli::CheckCsvBesideJson(csvFile, json);

    rp::TKV_GetXYBuffer xy;
    LoadInRange(xy, files[0], input, from, to);
    const rp::TPeakEstimates found =
        rp::EstimatePeak(xy, framed ? std::optional<double>(fraction) : std::nullopt);

    // Pairs the keys of the text table with copies of the results. The order matters: the parabola
    // is fetched below as rows[2].
    const struct {
        const char* key;
        rp::TPeakEstimate e;
    } rows[] = {
        {"standard", found.Standard}, {"centroid", found.Centroid}, {"parabola", found.Parabola}};
    // Built in every mode, even for plain text, because the CSV rows are taken from its
    // "estimators" array. Table and JSON thus share the same keys.
    TJson j = {{"file", files[0]}};
    j.update(rp::PeakEstimatesJson(found, xy.Count(),
                                   framed ? std::optional<double>(fraction) : std::nullopt));
    if (!csvFile.empty())
        rpcli::WriteCsv(std::vector<TJson>(j["estimators"].begin(), j["estimators"].end()), csvFile,
                        io.out);
    // The report is collected in a string and sent in one piece at the end, so an exception while
    // it is being formatted leaves no half-written table on the output.
    std::ostringstream out;
    if (json) {
        rp::PrintJson(out, j);
    } else if (rpcli::IsStdStream(csvFile)) {
        // the table went to the output
    } else {
        // Reached with no --csv, and also when --csv names a real file: the text table is then
        // printed in addition to the CSV.
        out << "# " << files[0] << ": " << xy.Count() << " points";
        if (framed) out << ", ordinate window above " << Num(fraction) << " of the maximum";
        out << "\nestimator\tcaption\tXMax\tYMax\tHalfWidth\tMaxIndex\tErrorCode\n";
        for (const auto& r : rows) {
            const rp::TPeakEstimate& e = r.e;
            out << r.key << "\t" << e.Caption << "\t";
            // A failed estimator fills XMax, YMax, HalfWidth and MaxIndex with four dashes, which
            // keeps seven columns in its row. An estimator that succeeded without finding a width
            // has a dash in that one column.
            if (e.Ok())
                out << Num(e.XMax) << "\t" << Num(e.YMax) << "\t"
                    << (e.HasWidth ? Num(e.HalfWidth) : "-") << "\t" << e.MaxIndex;
            else
                out << "-\t-\t-\t-";
            out << "\t" << e.ErrorCode << "\n";
        }
        // The coefficients have no column in the table, so they follow as a comment line, and
        // --quiet does not remove them.
        const rp::TPeakEstimate& p = rows[2].e;
        if (p.Ok())
            out << "# parabola: y = " << Num(p.ParA) << "*x^2 + " << Num(p.ParB) << "*x + "
                << Num(p.ParC) << "\n";
        if (!quiet) out << "# YMax of the centroid estimator is the integral of the profile\n";
    }
    io.out << out.str();
    // The exit code follows the standard estimator alone. If just the centroid or the parabola
    // fails, that is visible in its ErrorCode, and the command still returns 0.
    return found.Standard.Ok() ? 0 : 1;
}

// Prepares the corrections (background and standard), loads the profile, finds the wavelength, and
// lets RefreshFourier locate the maximum and expand it. The corrections are read first, so an
// unreadable correction file fails before IN is opened.
int RunFourier(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    const bool json = args.Flag("json");
    const bool quiet = args.Flag("quiet");
    const long long count = args.Integer("count", rp::kFourierCountDefault, 1, 100000);
    const std::string anodeName = args.Value("anode");
    if (!anodeName.empty()) FindAnode(anodeName);  // a bad name fails before the reading
    const std::string background = args.Value("background", "none");
    const std::string standardFile = args.Value("standard");
    double from = -HUGE_VAL, to = HUGE_VAL;
    rpcli::TakeRange(args, from, to);
    const rpcli::TProfileInput input = rpcli::TakeProfileInput(args);
    args.CheckAllUsed();
    std::vector<std::string> files = args.Positional();
    if (files.size() != 1) throw rpcli::UsageError("expected one input file (see --help)");

    // The background: a keyword, or else a profile file whose points are interpolated.
    rp::TFourierSettings settings;
    std::string bgKey = background;
    // Lower-cases a copy, so "Linear" is accepted as the keyword while `background` keeps the
    // spelling needed to open a file. Keywords win over files: a profile called none has to be
    // given with a path, such as ./none. The cast to unsigned char is required because tolower is
    // undefined for negative char values.
    for (char& c : bgKey) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (bgKey == "none" || bgKey == "linear") {
        settings.Background = rp::BackgroundModeFromText(bgKey);
    } else {
        rp::TKV_GetXYBuffer bg;
        // Loaded without the input options and without --range; those apply to IN alone. The same
        // holds for the standard below.
        LoadProfile(bg, background);
        settings.Background = rp::TBackgroundMode::Array;
        bg.GetXYVectors(settings.BackgroundX, settings.BackgroundY);
        settings.BackgroundCaption = background;
    }
    // Declared outside the if because settings keeps a pointer to it. It has to live until
    // RefreshFourier has returned; inside the block the pointer would dangle.
    rp::TLineProfile standard;
    if (!standardFile.empty()) {
        rp::TKV_GetXYBuffer sb;
        LoadProfile(sb, standardFile);
        sb.GetXYVectors(standard.X, standard.Y);
        settings.Standard = &standard;
        settings.StandardCaption = standardFile;
    }

    rp::TKV_GetXYBuffer xy;
    LoadInRange(xy, files[0], input, from, to);
    // Comes after the loading, since without --anode the choice rests on the wavelength that the
    // file left in xy.
    const rp::TAnodeRec& anode = rpcli::NamedOrFileAnode(anodeName, xy.FWavelength);
    const double lambda = rp::GetLalfa1(anode.Z);
    rp::TKV_CalcMaxStandart st("CalcMaxSt");
    rp::TKV_CalcMaxCT ct("CalcMaxCT");
    // Both estimators are given the address of xy, so the array must be filled before the fit and
    // outlive them.
    st.SetSource(&xy);
    ct.SetSource(&xy);
    rp::TFourierResult r;
    // On failure the first nonzero code is reported, with the standard estimator asked first:
    // codes 0 and 3 give 3. The throw happens before any output is produced.
    if (!rp::RefreshFourier(st, ct, int(count), lambda, r, settings))
        throw rp::Error("the maximum could not be located (error code " +
                        std::to_string(st.ErrorCode() ? st.ErrorCode() : ct.ErrorCode()) + ")");

    std::ostringstream out;
    if (json) {
        // For a file, bgKey holds a lower-cased path, which is no use to a reader. The JSON
        // therefore says "file" and gives the original name in "background_file"; that key is null
        // for the keywords, as "standard" is when none was given.
        const bool fromFile = settings.Background == rp::TBackgroundMode::Array;
        TJson j;
        j["file"] = files[0];
        j["anode"] = anode.Name;
        j["lambda"] = lambda;
        j["points"] = r.Points;
        j["x_max"] = r.XMax;
        j["y_max"] = r.YMax;
        j["max_index"] = r.MaxIndex;
        j["centre"] = r.Centre;
        j["integral"] = r.Integral;
        j["s_min"] = r.SMin;
        j["s_max"] = r.SMax;
        j["s_centre"] = r.SCentre;
        j["background"] = fromFile ? "file" : bgKey;
        j["background_file"] = fromFile ? TJson(background) : TJson();
        j["standard"] = standardFile.empty() ? TJson() : TJson(standardFile);
        j["rows"] = TJson::array();
        for (const rp::TFourierRow& row : r.Rows)
            j["rows"].push_back(
                {{"n", row.N}, {"d", row.D}, {"m", row.M}, {"a", row.A}, {"b", row.B}});
        rp::PrintJson(out, j);
    } else {
        // The memo lines start with #, so a program reading the table can skip them; --quiet
        // leaves just the header and the rows.
        if (!quiet)
            for (const std::string& line : rp::FourierMemoLines(r, files[0], anode.Name, '.'))
                out << "# " << line << "\n";
        // Three columns are printed, so the header and each row must supply at least three texts.
        // The cosine and sine parts a and b appear in the JSON alone.
        std::vector<std::string> head = rp::FourierTableHeader();
        out << head[0] << "\t" << head[1] << "\t" << head[2] << "\n";
        for (const rp::TFourierRow& row : r.Rows) {
            std::vector<std::string> cells = rp::FourierRowTexts(row, '.');
            out << cells[0] << "\t" << cells[1] << "\t" << cells[2] << "\n";
        }
    }
    io.out << out.str();
    return 0;
}

}  // namespace

namespace rpcli {

// With --y-frame 0.65 and a highest point of 1000, the centroid and the parabola use the points
// above 650. Exit code 1 in the text is the return value of RunPeakEstimate.
void RegisterPeaksCommands(CliCommands& commands) {
    commands.Add({
        "peak-estimate",
        "position, height, area and width of one maximum by the three estimators",
        "usage: rprofile-cli peak-estimate IN [--y-frame FRACTION] [--range A B] [--csv OUT.csv]\n"
        "       [--json] [--quiet]\n\n"
        "Runs the estimators of a single maximum on the profile IN and prints one row for\n"
        "each:\n"
        "  standard  the highest point of the data (first of equal heights), its index\n"
        "  centroid  the centre of gravity sum(x*y)/sum(y); YMax is the integral of the profile\n"
        "  parabola  the vertex of the least-squares parabola, its full width at half height\n"
        "            and the coefficients y = ParA*x^2 + ParB*x + ParC\n"
        "--y-frame F  fit the centroid and the parabola only to the points above F times the\n"
        "             height found by the standard estimator (e.g. 0.65)\n"
        "--range A B  measure only the points with A <= x <= B\n"
        "--csv OUT    write the table, one row per estimator (the keys of the JSON), to OUT\n"
        "             (\"-\": to the output, in place of the text table)\n"
        "--json       print the results as one JSON object (doc/json.md)\n"
        "--quiet      leave out the note on the centroid's YMax\n"
        "Exit code 1 when the profile has no maximum to measure.\n" +
            ProfileInputHelp(),
        RunPeakEstimate,
        kBatchReport,
    });
    // Column lengths follow from the width of the interval: with s_max - s_min = 0.05 per
    // angstrom, harmonic n = 3 stands for L = 3/0.05 = 60 angstrom. A narrower --range therefore
    // spaces the lengths further apart.
    commands.Add({
        "fourier",
        "Fourier coefficients of a single maximum (column lengths and moduli)",
        "usage: rprofile-cli fourier IN [--count N] [--background none|linear|FILE]\n"
        "                            [--standard FILE] [--anode Cu] [--range A B] [--json]\n"
        "                            [--quiet]\n\n"
        "Locates the maximum and its centre of gravity in the profile IN, expresses it in\n"
        "s = 2 sin(theta)/lambda with the K-alpha1 wavelength of the anode, and prints the\n"
        "harmonics n = 0 .. N-1 of its Fourier expansion over the measured interval about the\n"
        "centre of gravity: D = column length L = n/(s_max - s_min) in angstrom and M = the\n"
        "modulus of the coefficient normalised to harmonic 0. Lines starting with # describe\n"
        "the maximum, the interval and the corrections.\n"
        "--count N      number of harmonics, default 12\n"
        "--range A B    expand only the points with A <= x <= B (the measured interval)\n"
        "--background B taken off before the expansion: none (default), linear (the straight\n"
        "               line through the first and last point) or a profile FILE interpolated\n"
        "               at each point (it must cover the interval)\n"
        "--standard F   instrumental correction (Stokes): the line of a standard in F, expanded\n"
        "               at the same column lengths, divides the coefficients; M is left out\n"
        "               (- in the table, null in JSON) where the standard's falls below 0.02\n"
        "--anode NAME   Cr, Fe, Co, Ni, Cu, Mo or Ag; default the anode of the file's\n"
        "               wavelength, else Cu\n"
        "--json         print the results as one JSON object (with the cosine and sine parts a,\n"
        "               b; doc/json.md)\n"
        "--quiet        leave out the lines starting with #\n" +
            ProfileInputHelp(),
        RunFourier,
        kBatchReport,
    });
}

}  // namespace rpcli
