// rprofile-cli formats: the format table, one row per extension and kind: what is read and
// written, and how a file is told from others of its extension.
#include <ostream>

#include "cli/CliInput.h"
#include "cli/CliRegistry.h"
#include "core/common/Error.h"
#include "core/common/Language.h"
#include "core/formats/ProfileFormats.h"
#include "core/json/JsonWriter.h"

namespace {

// These words are values of the JSON output and therefore stay untranslated, unlike the caption.
// The switch has no default, and the return after it covers a value outside the three enumerators.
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
    // Called only to mark the option as used; otherwise CheckAllUsed would meet an option that
    // nobody asked for.
    args.Flag("quiet");  // the list is the result
    args.CheckAllUsed();
    if (!args.Positional().empty()) throw rpcli::UsageError("formats takes no files");
    // Made an array explicitly, so that an empty format table would print as [] and not as null.
    rp::TJson list = rp::TJson::array();
    for (const rp::TProfileFormat& f : rp::ProfileFormats()) {
        // Always two characters, one of "rw", "r-", "-w" or "--", which keeps the following column
        // aligned.
        const std::string access =
            std::string(f.HasReader() ? "r" : "-") + (f.HasWriter() ? "w" : "-");
        if (json) {
            // A format without a recognition text gets null here, where the text output leaves out
            // the brackets.
            list.push_back(
                {{"id", f.Id},
                 {"extension", f.Extension},
                 {"caption", rp::Tr(f.Name)},
                 {"family", FamilyText(f.Family)},
                 {"read", f.HasReader()},
                 {"write", f.HasWriter()},
                 {"binary", f.Binary},
                 {"blocks", f.MultiBlock},
                 {"recognised_by_text",
                  f.RecognisedBy.empty() ? rp::TJson() : rp::TJson(rp::Tr(f.RecognisedBy))}});
        } else {
            // Fills the extension up to eight characters with spaces; resize would also cut a
            // longer one to eight.
            std::string ext = f.Extension;
            ext.resize(8, ' ');
            io.out << ext << access << "  " << (f.Binary ? "bin " : "text") << "  "
                   << rp::Tr(f.Name);
            if (!f.RecognisedBy.empty()) io.out << "  [" << rp::Tr(f.RecognisedBy) << "]";
            io.out << "\n";
        }
    }
    // The text rows went out one by one in the loop, while the array can only be printed once it
    // is complete.
    if (json) rp::PrintJson(io.out, list);
    return 0;
}

}  // namespace

namespace rpcli {

void RegisterFormatsCommands(CliCommands& commands) {
    commands.Add({
        "formats",
        "list the profile formats read and written, by extension",
        "usage: rprofile-cli formats [--json] [--quiet]\n"
        "\n"
        "One line per extension and format: the extension, r (read) and w (written), text or\n"
        "binary, the name, and how a file is told from other formats of the same extension.\n"
        "\n"
        "  --json   one JSON array of {id, extension, caption, family, read, write, binary,\n"
        "           blocks, recognised_by_text}\n"
        "  --quiet  accepted for symmetry: the list is the result",
        RunFormats,
    });
}

}  // namespace rpcli
