#include "app/CommandLine.h"

#include <string_view>

#include "core/common/Version.h"

namespace rpapp {

namespace {

constexpr std::string_view kHelp =
    R"(Usage: rprofile [OPTION]... [FILE]...
The workbench for X-ray diffraction profiles (Обработка профилей): opens profile files beside
a chart, smooths them, removes the background and the Kα2 component, measures, fits and
decomposes maxima, models profiles, computes radial distributions and digitizes curves from
pictures. The same computations run from scripts with rprofile-cli.

Each FILE opens as the Open command opens it: .da3 and .da1 in data windows, profiles
(.dat, .txt, .xy, instrument files, ...) with their chart, any other file as text.

Options:
  -h, --help       print this help and exit
      --version    print the version and exit
  -platform NAME   the Qt platform plugin (xcb, wayland, offscreen); the other options of
                   Qt applications (-style, -geometry, ...) are taken as well

Environment:
  RPROFILE_CONFIG_DIR   the folder of the recent-files list (default ~/.config/rprofile)

The help pages are in share/rprofile/doc of the installation (menu Информация, Помощь).
)";

}  // namespace

bool AnswerInformationOptions(int argc, const char* const* argv, std::ostream& out, int& status) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--") break;
        if (a == "--help" || a == "-h") {
            out << kHelp;
            status = 0;
            return true;
        }
        if (a == "--version") {
            out << "rprofile " RPROFILE_VERSION_STRING "\n";
            status = 0;
            return true;
        }
    }
    return false;
}

}  // namespace rpapp
