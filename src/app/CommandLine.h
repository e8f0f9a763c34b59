#pragma once
// The workbench's answers on the command line: `rprofile --help` and `rprofile --version`
// print and end the program before any window (or display) is asked for.
#include <ostream>

namespace rpapp {

// When the arguments ask for the help or the version (anywhere before a "--"), prints it to
// `out`, sets `status` to the exit status and returns true; otherwise returns false.
bool AnswerInformationOptions(int argc, const char* const* argv, std::ostream& out, int& status);

}  // namespace rpapp
