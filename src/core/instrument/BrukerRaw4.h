#pragma once
// Bruker RAW version 4 ("RAW4.00", DIFFRAC.SUITE), which xylib 1.6 does not read: a 61-byte
// file header, metadata segments (type, length, body), then one or more ranges, each a
// 160-byte range header, its own segments and the counts as little-endian floats (4 bytes,
// or 8 with the value in the low 4).
//
// File metadata: MEASURE_DATE, MEASURE_TIME, the VarInfo entries by their tag, and from the
// hardware segment ALPHA_AVERAGE, ALPHA1, ALPHA2, BETA, ALPHA_RATIO, ANODE_MATERIAL. Each range
// is a block (named by its scan type) with columns 2θ (start + i × step) and counts, and
// metadata SCAN_TYPE, START_ANGLE, STEP_SIZE, STEPS, TIME_PER_STEP, GENERATOR_VOLTAGE,
// GENERATOR_CURRENT, USED_LAMBDA.
#include <string>
#include <string_view>

#include "core/files/ProfileData.h"

namespace rp {

bool IsBrukerRaw4(std::string_view head);

// Raises rp::Error naming the file for a file that is not version 4 or ends inside a header
// or a range.
TProfileFile ReadBrukerRaw4(std::string_view bytes, const std::string& name);

}  // namespace rp
