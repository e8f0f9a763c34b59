/*
 * Reads the --range option and cuts a loaded profile down to the points inside it, both ends
 * included.
 */
#include "cli/CliRange.h"

#include "core/common/Error.h"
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
    // Equal ends and NaN fail here too; the caller's bounds change only after all checks.
    if (!(a < b)) throw UsageError("--range A B needs A < B");
    from = a;
    to = b;
}

void KeepRange(rp::TLoadedProfile& p, double from, double to, const std::string& file) {
    size_t kept = 0;
    // Compacts in place, which is safe since kept never exceeds i: X 1, 2, 3, 4 with range 2 to 3
    // moves 2 and 3 to the front, then resizes to 2.
    for (size_t i = 0; i < p.X.size(); ++i)
        if (p.X[i] >= from && p.X[i] <= to) {
            p.X[kept] = p.X[i];
            p.Y[kept] = p.Y[i];
            if (!p.Sigma.empty()) p.Sigma[kept] = p.Sigma[i];
            ++kept;
        }
    if (kept == 0 && !p.X.empty()) throw rp::Error(file + ": no points in the range");
    p.X.resize(kept);
    p.Y.resize(kept);
    if (!p.Sigma.empty()) p.Sigma.resize(kept);
}

}  // namespace rpcli
