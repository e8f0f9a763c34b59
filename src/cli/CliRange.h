#pragma once
// The option --range A B of the commands that work on a part of a profile's abscissas.
#include "cli/CliRegistry.h"

namespace rpcli {

// Takes --range A B (two numbers, A < B; also --range=A,B, --range A,B or --range "A B") into
// from and to (left as they are without the option). Bad values raise a UsageError.
void TakeRange(Args& args, double& from, double& to);

}  // namespace rpcli
