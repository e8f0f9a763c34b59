#pragma once
// Where the program finds the folders shipped with it, doc/ (the help pages) and data/ (the
// X-ray line table), at run time. In the order they are tried:
//   <program folder>/<name>                     an unpacked archive
//   <program folder>/../share/rprofile/<name>   an installed program (cmake --install)
//   <source tree>/<name>                        only for a program in the build folder of that
//                                               tree (an installed one never looks there)
// Never the working folder: what a user's current folder holds is no part of the program.
//
//     for (const std::string& d : rp::ShippedFolders("doc")) ...   // the first that has it
#include <string>
#include <vector>

namespace rp {

// The folder of the running program (empty when the system does not tell).
std::string ProgramFolder();

// The candidates for the shipped folder `name` ("doc", "data"), for a program in
// `programFolder` (none when it is empty).
std::vector<std::string> ShippedFolders(const std::string& name,
                                        const std::string& programFolder = ProgramFolder());

}  // namespace rp
