#pragma once
// Input and output helpers shared by the commands that read one profile and report numbers:
//
//     rp::TKV_GetXYBuffer xy;
//     rpcli::LoadProfile(xy, files[0], rpcli::kDatIsText);   // throws rp::Error with the text
//     const rp::TAnodeRec& anode = rpcli::FindAnode(args.Value("anode", "Cu"));
//     std::cout << "{\"x\": " << rpcli::JsonNum(x) << ", \"name\": " << rpcli::JsonString(s);
#include <string>

#include "core/files/Anodes.h"
#include "core/model/UKV_GetXY.h"

namespace rpcli {

// With kDatIsText a .dat file is read as two-column text whose columns may be separated by
// semicolons (the program's own .dat files); otherwise only the program's profile readers apply.
enum TDatFiles { kNoDat, kDatIsText };

// Reads a profile by its file's extension. An extension no reader knows and a file without
// points are an rp::Error naming the file.
void LoadProfile(rp::TKV_GetXY& xy, const std::string& file, TDatFiles dat = kNoDat);

// The anode of the table with this name, compared without regard to case; an unknown name is
// an rp::Error listing the known ones.
const rp::TAnodeRec& FindAnode(const std::string& name);

// A number with the point as separator and up to 12 significant digits.
std::string Num(double v);
// A JSON number, or null for an infinity or NaN.
std::string JsonNum(double v);
// A JSON string: quotes and backslashes escaped, control characters as \u00XX.
std::string JsonString(const std::string& s);

}  // namespace rpcli
