// rprofile-cli find-peaks: the maxima of a profile that stand above its noise, as a list and
// as the start table of a decomposition.
#include <ostream>
#include <sstream>
#include <string>

#include "cli/Batch.h"
#include "cli/CliInput.h"
#include "cli/CliRange.h"
#include "cli/CliRegistry.h"
#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/files/Tf4Table.h"
#include "core/fitting/DecomposeFit.h"
#include "core/fitting/DecomposeTable.h"
#include "core/json/JsonWriter.h"
#include "core/json/PeakJson.h"
#include "core/model/ShapeTable.h"
#include "core/peaks/PeakSearch.h"

namespace {

using rp::TJson;
using rpcli::Num;

// Merges the members of PeakSearchJson into the object that already holds the file name, so the
// output is one flat object; a member called "file" there would replace the name set here.
std::string Json(const std::string& file, const rp::TPeakSearchOptions& o,
                 const rp::TPeakSearchResult& r) {
    TJson j = {{"file", file}};
    j.update(rp::PeakSearchJson(r, o));
    return rp::JsonText(j) + "\n";
}

// Builds tab-separated rows, one per peak, in the order FindPeaks returned them. The column names
// belong to the # lines, so quiet drops them too, and a quiet run without peaks gives an empty
// string.
std::string Text(const std::string& file, const rp::TPeakSearchOptions& o,
                 const rp::TPeakSearchResult& r, bool quiet) {
    std::ostringstream out;
    if (!quiet)
        out << "# " << file << ": " << r.Points << " points, step " << Num(r.Step) << ", noise "
            << Num(r.Noise) << ", typical FWHM " << Num(r.TypicalFwhm) << ", scale " << Num(r.Scale)
            << ", SNR >= " << Num(o.MinSnr) << ": " << r.Peaks.size() << " maxima\n"
            << "# position\theight\tfwhm\tsnr\n";
    for (const rp::TFoundPeak& p : r.Peaks)
        out << Num(p.Position) << "\t" << Num(p.Height) << "\t" << Num(p.Fwhm) << "\t" << Num(p.Snr)
            << "\n";
    return out.str();
}

// Settles every option and argument before touching the file, so a usage error costs no reading.
// The search then feeds two consumers: the optional table file, saved first, and the report. If
// saving throws, nothing has been printed.
int RunFindPeaks(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rp::TPeakSearchOptions o;
    rpcli::Args args(argv);
    // The limits travel in the search options and FindPeaks applies them; the fit commands instead
    // cut the loaded points with KeepRange.
    rpcli::TakeRange(args, o.From, o.To);
    const bool json = args.Flag("json");
    const bool quiet = args.Flag("quiet");
    o.MinSnr = args.Number("min-snr", o.MinSnr);
    // Zero stands for "not given" and leaves the typical width to the search. An explicit --fwhm 0
    // therefore means the same as no option, and the check below refuses only negative values.
    o.Fwhm = args.Number("fwhm", 0);
    const std::string tableFile = args.OutputFile("table");
    // Only the table uses the shape, but it is taken in any case, so that CheckAllUsed has seen
    // every option this command knows.
    const std::string shape = rpcli::TakeShape(args, "shape", rp::kDecomposeDefaultShape);
    const rpcli::TProfileInput input = rpcli::TakeProfileInput(args);
    args.CheckAllUsed();
    const std::vector<std::string> files = args.Positional();
    if (files.size() != 1) throw rpcli::UsageError("expected one input file (see --help)");
    // Written as !(x > 0) rather than x <= 0 so that NaN is refused as well: each comparison with
    // NaN is false.
    if (!(o.MinSnr > 0)) throw rpcli::UsageError("--min-snr must be a positive number");
    if (o.Fwhm < 0) throw rpcli::UsageError("--fwhm must not be negative");
    rpcli::CheckOutputFiles({files[0]}, {{tableFile, "--table"}}, "find-peaks");

    const rp::TLoadedProfile profile = rpcli::LoadProfileData(files[0], input);
    const rp::TPeakSearchResult r = rp::FindPeaks(profile.X, profile.Y, o);
    // The peaks become a model of lines of the chosen shape, then a grid, then a file with '.' as
    // the decimal sign whatever the report format. A profile without a caption lends its file name
    // to the title line.
    if (!tableFile.empty())
        rp::SaveTableFile(rp::LineTableGrid(rp::ModelFromPeaks(r.Peaks, shape)), tableFile,
                          profile.Caption.empty() ? files[0] : profile.Caption,
                          rp::toSkipRow0 | rp::toSkipCol0 | rp::toCellsAsNumbers, '.');
    io.out << (json ? Json(files[0], o, r) : Text(files[0], o, r, quiet));
    // A profile without any peak above the limit is still a success; errors leave this function as
    // exceptions.
    return 0;
}

}  // namespace

namespace rpcli {

void RegisterFindPeaksCommands(CliCommands& commands) {
    // The usage literals are joined by the compiler, and the + then appends ProfileInputHelp(),
    // which describes the options read by TakeProfileInput. An option added to RunFindPeaks needs
    // its line here by hand.
    commands.Add({
        "find-peaks",
        "the maxima that stand above the noise, as a decomposition's start table",
        "usage: rprofile-cli find-peaks IN [--range A B] [--min-snr K] [--fwhm W]\n"
        "       [--table OUT.tf4 [--shape NAME]] [--json] [--quiet]\n\n"
        "Finds the maxima of the profile IN by its smoothed second derivative: the profile is\n"
        "convolved with the negative second derivative of a Gaussian (the Ricker wavelet, one\n"
        "scale of a continuous wavelet transform), so a constant or linear background gives no\n"
        "response. The noise sigma of the points comes from their second differences (1.4826 x\n"
        "the median absolute deviation, in blocks of 101 points); a maximum of the response\n"
        "whose ratio to the response's noise (SNR) is at least K is a peak. The scale is 1.5 x\n"
        "the typical sigma of the peaks (from the inflection points of the strongest ones); each\n"
        "peak is then followed to the scale of twice its own sigma, where its position is the\n"
        "vertex of the parabola through the response, and its FWHM and height are those of the\n"
        "Gaussian with the same inflection points and response (start values of a fit: for a\n"
        "Cauchy-like line the FWHM comes out about a third too small).\n"
        "Prints position, height, FWHM and SNR of every peak in ascending position.\n"
        "--range A B   search only the points with A <= x <= B\n"
        "--min-snr K   the least signal-to-noise ratio of a peak (default 4)\n"
        "--fwhm W      the typical FWHM in units of x instead of the one found\n"
        "--table OUT   write the peaks as a table of lines (.tf4: a title line, then per line\n"
        "              position, intensity and FWHM as found), the start table of `decompose\n"
        "              --table`; with --shape KEY the shape's further columns at their defaults\n"
        "--json        the result as one JSON object: points, step, noise, typical_fwhm,\n"
        "              scale, min_snr and peaks with position, height, fwhm and snr\n"
        "--quiet       leave out the lines starting with #\n" +
            ProfileInputHelp(),
        RunFindPeaks,
        kBatchReport,
    });
}

}  // namespace rpcli
