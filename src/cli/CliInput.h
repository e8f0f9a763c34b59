#pragma once
// Input and output helpers shared by the commands that read a profile and report numbers:
//
//     rpcli::Args args(argv);
//     rpcli::TProfileInput in = rpcli::TakeProfileInput(args);   // --block --columns --format
//     rp::TKV_GetXYBuffer xy;
//     rpcli::LoadProfile(xy, files[0], in);       // every readable format; "-" = standard input
//     rpcli::SaveProfile(result, files[1], in, io.out);  // by extension; "-" = io.out
//     const rp::TAnodeRec& anode = rpcli::FindAnode(args.Value("anode", "Cu"));
//     std::cout << "{\"x\": " << rpcli::JsonNum(x) << ", \"name\": " << rpcli::JsonString(s);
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

// A number with the point as separator and up to 12 significant digits.
std::string Num(double v);
// A JSON number, or null for an infinity or NaN.
std::string JsonNum(double v);
// A JSON string, valid UTF-8 whatever the bytes (a byte that is not UTF-8 becomes U+FFFD):
// quotes and backslashes escaped, control characters as \n, \r, \t or \u00XX.
std::string JsonString(const std::string& s);

}  // namespace rpcli
