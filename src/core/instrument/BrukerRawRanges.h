#pragma once
// The first bytes and the ranges of a Bruker RAW file of versions 1–3 as the program checks
// them before xylib reads the file, so that a refusal says what is wrong in the file's terms:
// the signatures expected and the bytes found, or for a file cut short the counts a range
// declares and the counts the file holds (xylib itself would say only "unexpected eof").
//
// Layouts (little-endian): version 1 "RAW " then ranges of a 152-byte header (steps at 0, the
// next range's flag at 148) and the counts; version 2 "RAW2", the range count at 4 and a
// 256-byte file header, ranges of a header of its own length (at 0; steps at 2); version 3
// "RAW1.01", the range count at 12 and a 712-byte file header, ranges of a 304-byte header
// (steps at 4, the supplementary headers' length at 256). Counts are 4-byte floats.
#include <string>
#include <string_view>

namespace rp {

// The version a RAW file's first bytes name (1–4), 0 for none.
int BrukerRawVersion(std::string_view head);

// rp::Error naming the file for first bytes of no RAW version: the signatures expected, the
// bytes found, and how to read a file of another kind.
void CheckBrukerRawSignature(std::string_view bytes, const std::string& name);

// rp::Error naming the file when a range's header or counts run past the end of a file of
// versions 1–3 (the range, the counts declared and those present).
void CheckBrukerRawRanges(std::string_view bytes, const std::string& name);

}  // namespace rp
