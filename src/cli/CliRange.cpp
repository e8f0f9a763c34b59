#include "cli/CliRange.h"

#include "core/common/Format.h"

namespace rpcli {

void TakeRange(Args& args, double& from, double& to) {
    if (!args.Has("range")) return;
    const std::vector<std::string> v = args.NumberValues("range", 2);
    double a = 0, b = 0;
    if (v.size() != 2 || !rp::TryParseNumber(v[0], a, '.') || !rp::TryParseNumber(v[1], b, '.')) {
        std::string text;
        for (const std::string& s : v) text += (text.empty() ? "" : " ") + s;
        throw UsageError("--range wants two numbers A B, not '" + text + "'");
    }
    if (!(a < b)) throw UsageError("--range A B needs A < B");
    from = a;
    to = b;
}

}  // namespace rpcli
