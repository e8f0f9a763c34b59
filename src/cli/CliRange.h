#pragma once
// The option --range A B of the commands that work on a part of a profile's abscissas.
#include <string>

#include "cli/CliRegistry.h"
#include "core/files/ProfileData.h"

namespace rpcli {

// Takes --range A B (two numbers, A < B; also --range=A,B, --range A,B or --range "A B") into
// from and to (left as they are without the option). Bad values raise a UsageError.
void TakeRange(Args& args, double& from, double& to);

// Keeps the points of `p` with from <= x <= to (and their deviations); a range that leaves
// none is an rp::Error naming `file`.
void KeepRange(rp::TLoadedProfile& p, double from, double to, const std::string& file);

}  // namespace rpcli
