#pragma once
// The option --range A B of the commands that work on a part of a profile's abscissas.
#include <string>
#include <vector>

namespace rpcli {

// Takes --range A B (two numbers, A < B) out of the arguments into from and to (left as they
// are without the option); returns the other arguments. Bad values raise rp::Error.
std::vector<std::string> TakeRange(const std::vector<std::string>& argv, double& from, double& to);

}  // namespace rpcli
