// rprofile-cli convert IN OUT: reads a profile by the input's format and writes it by the
// output's extension, as the import window and "save data as" do.
#include <ostream>

#include "cli/CliInput.h"
#include "cli/CliRegistry.h"
#include "core/common/Error.h"
#include "core/formats/ProfileFormats.h"
#include "core/model/UKV_GetXY.h"

namespace {

int RunConvert(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    bool hasCaption = args.Has("caption");
    std::string caption = args.Value("caption");
    bool quiet = args.Flag("quiet");
    rpcli::TProfileInput input = rpcli::TakeProfileInput(args);
    args.CheckAllUsed();
    std::vector<std::string> files = args.Positional();
    if (files.size() != 2) {
        io.err << "rprofile-cli convert: expected IN and OUT (see rprofile-cli convert --help)\n";
        return 2;
    }
    const std::string& in = files[0];
    const std::string& out = files[1];
    rp::TKV_GetXYBuffer xy;
    xy.Name = "KV_XY";
    rpcli::LoadProfile(xy, in, input);
    if (hasCaption) xy.SetCaption(caption);
    rpcli::SaveProfile(xy, out, input, io.out);
    // With the profile on the output stream the summary goes to the error stream.
    if (!quiet)
        (rpcli::IsStdStream(out) ? io.err : io.out)
            << xy.Count() << " points: " << in << " -> " << out << "\n";
    return 0;
}

}  // namespace

namespace rpcli {

void RegisterConvertCommands(CliCommands& commands) {
    commands.Add({
        "convert",
        "convert a profile file from one format to another by extension",
        "usage: rprofile-cli convert [--caption TEXT] [--quiet] [--block N] [--columns X,Y]\n"
        "                            [--format EXT] [--out-format EXT] IN OUT\n"
        "\n"
        "Reads the profile IN and writes it to OUT. A .txt whose first line holds numbers has no\n"
        "caption line; its caption is the file name. IN or OUT \"-\" is standard input or\n"
        "standard output, in the format of --format (e.g. --format txt).\n"
        "\n"
        "  --caption TEXT  set the profile's caption before writing (the first line of .frm)\n"
        "  --quiet         print nothing on success\n" +
            ProfileInputHelp(),
        RunConvert,
        kBatchInOut,
    });
}

}  // namespace rpcli
