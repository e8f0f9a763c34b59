// rprofile-cli convert IN OUT: reads a profile by the input's extension and writes it by the
// output's extension, as the import window and "save data as" do.
#include <ostream>

#include "cli/CliRegistry.h"
#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/files/TextFormats.h"
#include "core/model/UKV_GetXY.h"

namespace {

int RunConvert(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    bool hasCaption = args.Has("caption");
    std::string caption = args.Value("caption");
    bool quiet = args.Flag("quiet");
    args.CheckAllUsed();
    std::vector<std::string> files = args.Positional();
    if (files.size() != 2) {
        io.err << "rprofile-cli convert: expected IN and OUT (see rprofile-cli convert --help)\n";
        return 2;
    }
    const std::string& in = files[0];
    const std::string& out = files[1];
    if (!rp::HasReaderForExtension(in))
        throw rp::Error("нет чтения для файлов с расширением \"" + rp::LowerExtension(in) +
                        "\" (читаются .txt, .tf1, .tx5, .frm, .drn, .da3, .s2d): " + in);
    rp::TKV_GetXYBuffer xy;
    xy.Name = "KV_XY";
    rp::LoadByExtension(xy, in);
    if (hasCaption) xy.SetCaption(caption);
    rp::SaveByExtension(xy, out);
    if (!quiet) io.out << xy.Count() << " points: " << in << " -> " << out << "\n";
    return 0;
}

}  // namespace

namespace rpcli {

void RegisterConvertCommands(CliCommands& commands) {
    commands.Add({
        "convert",
        "convert a profile file from one format to another by extension",
        "usage: rprofile-cli convert [--caption TEXT] [--quiet] IN OUT\n"
        "\n"
        "Reads IN by its extension (.txt, .tf1, .tx5, .frm, .drn, .da3, .s2d) and writes OUT by "
        "its\n"
        "extension (.txt, .dat, .tf1, .tf2, .tf3, .tx5, .frm, .da1, .da2, .da3, .s2d; any other\n"
        "extension writes text format 1). A .txt whose first line holds two numbers has no "
        "caption\n"
        "line; its caption is the file name.\n"
        "\n"
        "  --caption TEXT  set the profile's caption before writing (the first line of .frm)\n"
        "  --quiet         print nothing on success",
        RunConvert,
        kBatchInOut,
    });
}

}  // namespace rpcli
