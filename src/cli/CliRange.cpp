#include "cli/CliRange.h"

#include "core/common/Format.h"

namespace rpcli {

void TakeRange(Args& args, double& from, double& to) {
    const std::vector<std::string> v = args.Values("range", 2);
    if (v.empty()) return;
    double a = 0, b = 0;
    if (!rp::TryParseNumber(v[0], a, '.') || !rp::TryParseNumber(v[1], b, '.'))
        throw UsageError("--range wants two numbers A B, not '" + v[0] + " " + v[1] + "'");
    if (!(a < b)) throw UsageError("--range A B needs A < B");
    from = a;
    to = b;
}

}  // namespace rpcli
