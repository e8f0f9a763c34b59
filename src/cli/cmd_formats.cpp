// rprofile-cli formats: the format table, one row per extension and kind: what is read and
// written, and how a file is told from others of its extension.
#include <ostream>

#include "cli/CliInput.h"
#include "cli/CliRegistry.h"
#include "core/common/Error.h"
#include "core/common/Language.h"
#include "core/formats/ProfileFormats.h"

namespace {

const char* FamilyText(rp::TFormatFamily f) {
    switch (f) {
        case rp::TFormatFamily::Own:
            return "own";
        case rp::TFormatFamily::Instrument:
            return "instrument";
        case rp::TFormatFamily::ColumnText:
            return "columns";
    }
    return "";
}

int RunFormats(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    const bool json = args.Flag("json");
    args.CheckAllUsed();
    if (!args.Positional().empty()) throw rp::Error("formats takes no files");
    if (json) io.out << "[";
    bool first = true;
    for (const rp::TProfileFormat& f : rp::ProfileFormats()) {
        const std::string access =
            std::string(f.HasReader() ? "r" : "-") + (f.HasWriter() ? "w" : "-");
        if (json) {
            io.out << (first ? "" : ", ") << "{\"id\": " << rpcli::JsonString(f.Id)
                   << ", \"extension\": " << rpcli::JsonString(f.Extension)
                   << ", \"name\": " << rpcli::JsonString(f.Name)
                   << ", \"family\": " << rpcli::JsonString(FamilyText(f.Family))
                   << ", \"read\": " << (f.HasReader() ? "true" : "false")
                   << ", \"write\": " << (f.HasWriter() ? "true" : "false")
                   << ", \"binary\": " << (f.Binary ? "true" : "false")
                   << ", \"blocks\": " << (f.MultiBlock ? "true" : "false")
                   << ", \"recognisedBy\": " << rpcli::JsonString(f.RecognisedBy) << "}";
        } else {
            std::string ext = f.Extension;
            ext.resize(8, ' ');
            io.out << ext << access << "  " << (f.Binary ? "bin " : "text") << "  "
                   << rp::Tr(f.Name);
            if (!f.RecognisedBy.empty()) io.out << "  [" << rp::Tr(f.RecognisedBy) << "]";
            io.out << "\n";
        }
        first = false;
    }
    if (json) io.out << "]\n";
    return 0;
}

}  // namespace

namespace rpcli {

void RegisterFormatsCommands(CliCommands& commands) {
    commands.Add({
        "formats",
        "list the profile formats read and written, by extension",
        "usage: rprofile-cli formats [--json]\n"
        "\n"
        "One line per extension and format: the extension, r (read) and w (written), text or\n"
        "binary, the name, and how a file is told from other formats of the same extension.\n"
        "\n"
        "  --json  one JSON array of {id, extension, name, family, read, write, binary, blocks,\n"
        "          recognisedBy}",
        RunFormats,
    });
}

}  // namespace rpcli
