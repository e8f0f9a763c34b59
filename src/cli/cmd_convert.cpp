// rprofile-cli convert IN OUT: reads a profile by the input's format and writes it by the
// output's extension, as the import window and "save data as" do.
#include <ostream>
#include <utility>
#include <vector>

#include "cli/CliInput.h"
#include "cli/CliRegistry.h"
#include "core/common/Error.h"
#include "core/files/ProfileData.h"
#include "core/formats/ProfileFormats.h"
#include "core/json/JsonWriter.h"
#include "core/model/UKV_GetXY.h"

namespace {

bool NoColumnsChosen(const rp::TColumnChoice& c) {
    return c.X == rp::TColumnChoice::kAuto && c.Y == rp::TColumnChoice::kAuto && c.Sigma == 0;
}

// The profile of IN with its standard deviations when the output stores them: the column S
// of --columns X,Y,S, or else the third column of an .xye that has one.
rp::TLoadedProfile LoadForOutput(const std::string& in, const std::string& out,
                                 const rpcli::TProfileInput& input) {
    rp::TLoadedProfile p = rpcli::LoadProfileData(in, input);
    const std::string outExt = rpcli::IsStdStream(out)
                                   ? (input.OutFormat.empty() ? input.Format : input.OutFormat)
                                   : rp::FormatExtension(out);
    const rp::TProfileFormat* writer = rp::FormatForWriting(outExt);
    const bool storesSigma = writer && writer->ImageWithSigma;
    if (storesSigma && p.Sigma.empty() && p.Format == "xye" && !rpcli::IsStdStream(in) &&
        NoColumnsChosen(input.Options.Columns) && !p.Blocks.empty() && p.Blocks[0].Columns >= 3) {
        rpcli::TProfileInput withSigma = input;
        withSigma.Options.Columns.Sigma = 3;
        p = rpcli::LoadProfileData(in, withSigma);
    }
    return p;
}

int RunConvert(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    bool hasCaption = args.Has("caption");
    std::string caption = args.Value("caption");
    bool quiet = args.Flag("quiet");
    bool json = args.Flag("json");
    rpcli::TProfileInput input = rpcli::TakeProfileInput(args);
    args.CheckAllUsed();
    std::vector<std::string> files = args.Positional();
    if (files.size() != 2)
        throw rpcli::UsageError("expected IN and OUT (see rprofile-cli convert --help)");
    const std::string& in = files[0];
    const std::string& out = files[1];
    rp::TLoadedProfile p = LoadForOutput(in, out, input);
    // The deviations follow their points into the array's order (the loader ordered them).
    const std::vector<double> sigma = p.Ordered ? p.Sigma : std::vector<double>();
    const double wavelength = p.Measurement.Wavelength;
    rp::TKV_GetXYBuffer xy;
    xy.Name = "KV_XY";
    rp::PutIntoArray(xy, std::move(p));
    xy.FWavelength = wavelength;
    if (hasCaption) xy.SetCaption(caption);
    rpcli::SaveProfile(xy, sigma, out, input, io.out);
    // With the profile on the output stream the summary goes to the error stream.
    std::ostream& report = rpcli::IsStdStream(out) ? io.err : io.out;
    if (json)
        rp::PrintJson(report,
                      {{"input", in},
                       {"output", out},
                       {"points", xy.Count()},
                       {"caption", xy.Caption()},
                       {"wavelength", wavelength > 0 ? rp::TJson(wavelength) : rp::TJson()}});
    else if (!quiet)
        report << xy.Count() << " points: " << in << " -> " << out << "\n";
    return 0;
}

}  // namespace

namespace rpcli {

void RegisterConvertCommands(CliCommands& commands) {
    commands.Add({
        "convert",
        "convert a profile file from one format to another by extension",
        "usage: rprofile-cli convert [--caption TEXT] [--quiet] [--json] [--block N] [--columns "
        "X,Y]\n"
        "                            [--format EXT] [--out-format EXT] IN OUT\n"
        "\n"
        "Reads the profile IN and writes it to OUT. A .txt whose first line holds numbers has no\n"
        "caption line; its caption is the file name. IN or OUT \"-\" is standard input or\n"
        "standard output, in the format of --format (e.g. --format txt).\n"
        "\n"
        "The exchange formats .xy, .xye and .csv are written for other programs: \"# \" lines\n"
        "with the caption and the wavelength (when the input gives one), LF line ends, every\n"
        "number in the shortest form that reads back to exactly it, a row of names (x,y) in\n"
        ".csv. The third column of .xye is sigma: the S column of --columns X,Y,S, or that of\n"
        "an .xye input; without one sigma = sqrt(y) (1 where y <= 1), as a header line says.\n"
        "\n"
        "  --caption TEXT  set the profile's caption before writing (the first line of .frm)\n"
        "  --quiet         print nothing on success\n"
        "  --json          print {input, output, points, caption, wavelength} on success\n" +
            ProfileInputHelp(),
        RunConvert,
        kBatchInOut,
    });
}

}  // namespace rpcli
