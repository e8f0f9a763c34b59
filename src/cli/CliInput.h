#pragma once
// Input and output helpers shared by the commands that read a profile and report numbers
// (their JSON: core/json/JsonWriter.h):
//
//     rpcli::Args args(argv);
//     rpcli::TProfileInput in = rpcli::TakeProfileInput(args);   // --block --columns --format
//     rp::TKV_GetXYBuffer xy;
//     rpcli::LoadProfile(xy, files[0], in);       // every readable format; "-" = standard input
//     rpcli::SaveProfile(result, files[1], in, io.out);  // by extension; "-" = io.out
//     const rp::TAnodeRec& anode = rpcli::FindAnode(args.Value("anode", "Cu"));
//     const std::string shape = rpcli::TakeShape(args, "shape", "koshi15");  // "lorentzian" too
//     const std::string method = rpcli::TakeMethod(args, "opti", {"opti", "lm"});  // "hj" too
//
// Every command that reads a profile goes through LoadProfileData, the one loader of the
// command line (the format table of core/formats behind it).
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/CliRegistry.h"
#include "core/files/Anodes.h"
#include "core/files/ProfileData.h"
#include "core/model/UKV_GetXY.h"

namespace rpcli {

// How a command reads its profile: the block and columns to take and, for "-", the format.
struct TProfileInput {
    rp::TLoadOptions Options;
    std::string Format;     // extension such as "txt" or ".xy"; needed for "-"
    std::string OutFormat;  // of "-" as output; empty: Format
};

// Takes --block N (from 1), --columns X,Y[,S] (from 1; X 0 = the point index), --format EXT
// and --out-format EXT from the arguments. Bad values raise rp::Error.
TProfileInput TakeProfileInput(Args& args);

// The help lines of those options and of the formats read and written.
std::string ProfileInputHelp();

// Reads a profile (its points, deviations and metadata) through the format table; "-" reads
// standard input in the format of --format. Errors are rp::Error naming the file.
rp::TLoadedProfile LoadProfileData(const std::string& file, const TProfileInput& in = {});
// The same into an array (its points replaced, the caption and wavelength set).
void LoadProfile(rp::TKV_GetXY& xy, const std::string& file, const TProfileInput& in = {});
// The file names of a list file (--files-from), one per line; empty lines are skipped.
std::vector<std::string> ReadFileList(const std::string& path);
// Writes by the extension of `file`; "-" writes to `out` (the command's output stream) in
// the format of --out-format or --format.
void SaveProfile(const rp::TKV_GetXY& xy, const std::string& file, const TProfileInput& in,
                 std::ostream& out);
// The same with the points' standard deviations (one per point), which a format that stores
// them writes (.xye); empty: as above.
void SaveProfile(const rp::TKV_GetXY& xy, const std::vector<double>& sigma, const std::string& file,
                 const TProfileInput& in, std::ostream& out);
// True for "-", the name of standard input and output.
inline bool IsStdStream(const std::string& file) {
    return file == "-";
}

// The anode of the table with this name, compared without regard to case; an unknown name is
// an rp::Error listing the known ones.
const rp::TAnodeRec& FindAnode(const std::string& name);
// The anode of --anode NAME when one is named, else that of the file's `wavelength` (0: none
// known), else Cu.
const rp::TAnodeRec& NamedOrFileAnode(const std::string& name, double wavelength);

// The shape of --NAME given by its key or any of its names ("koshi", "lorentzian",
// "cauchy"): the shape table's key; `fallback` when the option is absent (empty: none). A
// UsageError naming the shapes for any other text.
std::string TakeShape(Args& args, const std::string& name, const std::string& fallback);
// --min-step, --start-step and --error of the direct searches into the three (left as they are
// without the options). A start step that is not positive (the search would stop where it
// began) or a negative smallest step or error is a UsageError.
void TakeSearchSteps(Args& args, double& minStep, double& startStep, double& error);
// The method of --method by its name (hj, nm, powell, lm) or its key (opti, opti46, opti108):
// the key the fits take, one of `offered`; `fallback` when absent. A UsageError otherwise.
std::string TakeMethod(Args& args, const std::string& fallback,
                       const std::vector<std::string>& offered);
// "hj|nm|powell|lm": the names of the methods of these keys, for the help and messages.
std::string MethodNames(const std::vector<std::string>& keys);

// A number with the point as separator and up to 12 significant digits.
std::string Num(double v);

}  // namespace rpcli
