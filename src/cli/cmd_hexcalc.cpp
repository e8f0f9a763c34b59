// rprofile-cli hexcalc: spacing d and angle 2θ of a reflection of a hexagonal lattice.
#include <ostream>
#include <string>

#include "cli/CliRegistry.h"
#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/crystallography/HexSpacing.h"

namespace {

// Arguments are read in two passes: this loop pulls out --hkl with its values, and what is left in
// rest goes to rpcli::Args for the named numbers.
int RunHexCalc(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    // --hkl takes three values, which may be negative.
    std::vector<std::string> rest;
    long long hkl[3] = {0, 0, 0};
    // Needed because 0 0 0 is also what the array starts with; the flag tells indices that were
    // typed from indices that were left out.
    bool haveHkl = false;
    for (size_t i = 0; i < argv.size(); ++i) {
        if (argv[i] == "--hkl") {
            // The last value sits at i + 3, which must be a valid index. "--hkl 1 0 0" alone has
            // size 4 and passes with i = 0; "--hkl 1 0" has size 3 and is refused.
            if (i + 3 >= argv.size()) throw rp::Error("--hkl needs three integers H K L");
            for (int j = 0; j < 3; ++j) hkl[j] = rp::ParseInteger(argv[i + 1 + size_t(j)]);
            haveHkl = true;
            // Skips the three values, and the ++i of the loop steps past the option itself. A
            // repeated --hkl overwrites the earlier indices.
            i += 3;
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (!haveHkl) throw rp::Error("--hkl H K L is required (see --help)");
    rpcli::Args args(rest);
    // The help text below writes these defaults out as numbers, so a change of the constants has
    // to be made there too.
    const double a = args.Number("a", rp::kCalcDtDefaultA);
    const double c = args.Number("c", rp::kCalcDtDefaultC);
    const double lambda = args.Number("lambda", rp::kCalcDtDefaultLambda);
    args.CheckAllUsed();
    if (!args.Positional().empty()) throw rp::Error("unexpected argument " + args.Positional()[0]);

    // By the formula in the help, 1 0 0 with the default constants gives d = 2.95 * sqrt(3) / 2 =
    // 2.5548 and 2theta of about 35.1 degrees.
    rp::TCalcDtResult r = rp::CalcDt(hkl[0], hkl[1], hkl[2], a, c, lambda, '.');
    io.out << "HKL = " << hkl[0] << " " << hkl[1] << " " << hkl[2]
           << "   a = " << rp::FormatGeneral(a, '.') << "   c = " << rp::FormatGeneral(c, '.')
           << "   lambda = " << rp::FormatGeneral(lambda, '.') << "\n"
           << "d = " << r.DText << "\n"
           << "2theta = " << r.TwoThetaText << "\n";
    // Tested after the results are printed, so that d still reaches the output when just the angle
    // cannot be given. The message goes to the error stream and leaves standard output to the
    // results.
    if (!r.Message.empty()) {
        io.err << "rprofile-cli hexcalc: " << r.Message << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

namespace rpcli {

void RegisterHexcalcCommands(CliCommands& commands) {
    commands.Add({
        "hexcalc",
        "spacing d and angle 2theta of a hexagonal reflection (H K L)",
        "usage: rprofile-cli hexcalc --hkl H K L [--a X --c X --lambda X]\n\n"
        "Prints d = 1/sqrt(4/3 (H^2 + K^2 + HK)/a^2 + L^2/c^2) with 4 decimals and\n"
        "2theta = 2 arcsin(lambda/2d) in degrees with 3 decimals. Defaults: a = 2.95,\n"
        "c = 4.686, lambda = 1.54178 (the same length unit for all three).\n"
        "Exit code 1 with a message when the indices or constants give no spacing, or when\n"
        "lambda/2d is not below 1 (d is still printed then).",
        RunHexCalc,
    });
}

}  // namespace rpcli
