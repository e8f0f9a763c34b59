/*
 * Answers the options that only ask for information, before the program sets up its window system.
 * The arguments are scanned from left to right, and the first help or version option found is
 * printed to the caller's stream and ends the scan. The caller exits with the status when told
 * true, and otherwise starts up with the same, unchanged arguments.
 */
#include "app/CommandLine.h"

#include <string_view>

#include "core/common/Version.h"

namespace rpapp {

namespace {

// English in every language, as the help of rprofile-cli (it gives the manual page its text);
// the Russian names are those of the program and its menus.
constexpr std::string_view kHelp =  // untranslated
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
  RPROFILE_CONFIG_DIR   the folder of the recent-files list and the settings (default
                        ~/.config/rprofile)
  LC_ALL, LC_MESSAGES, LANG
                        the interface language: English under an English locale (en_*),
                        Russian under any other, until one is chosen in the menu Утилиты,
                        Язык / Language (Utilities, Язык / Language)

The help pages are in share/rprofile/doc of the installation (menu Информация, Помощь;
Information, Help in English; the English pages in doc/en).
)";

}  // namespace

// The first match wins: "--version --help" prints only the version. On false, status is left as
// the caller set it.
bool AnswerInformationOptions(int argc, const char* const* argv, std::ostream& out, int& status) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // What follows "--" is a file name, so "rprofile -- --help" does not print the help.
        if (a == "--") break;
        if (a == "--help" || a == "-h") {
            out << kHelp;
            status = 0;
            return true;
        }
        if (a == "--version") {
            // The literals are joined at compile time, which requires the version macro to be a
            // string literal.
            out << "rprofile " RPROFILE_VERSION_STRING "\n";
            status = 0;
            return true;
        }
    }
    return false;
}

}  // namespace rpapp
