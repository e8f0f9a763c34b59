// rprofile-cli hexcalc: spacing d and angle 2θ of a reflection of a hexagonal lattice.
#include <ostream>
#include <string>
#include <utility>

#include "cli/CliRegistry.h"
#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/crystallography/HexSpacing.h"
#include "core/json/JsonWriter.h"

namespace {

// Checks the constants before the indices, so a bad --a is reported even when --hkl is missing.
// CalcDt does the calculation and returns both numbers and ready texts; the JSON output uses the
// former, the plain output the latter.
int RunHexCalc(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    const std::vector<std::string> hklText = args.Values("hkl", 3);  // may be negative
    const bool json = args.Flag("json");
    args.Flag("quiet");  // the numbers are the result
    const double a = args.Number("a", rp::kCalcDtDefaultA);
    const double c = args.Number("c", rp::kCalcDtDefaultC);
    const double lambda = args.Number("lambda", rp::kCalcDtDefaultLambda);
    args.CheckAllUsed();
    // A constant that is no length gives no spacing for any indices ("Invalid HKL combination").
    for (const auto& [name, v] :
         {std::pair{"a", a}, std::pair{"c", c}, std::pair{"lambda", lambda}})
        if (!(v > 0))
            throw rpcli::UsageError(std::string("--") + name + " must be a positive length");
    if (!args.Positional().empty())
        throw rpcli::UsageError("unexpected argument " + args.Positional()[0]);
    // No values at all means that the option was not given.
    if (hklText.empty()) throw rpcli::UsageError("--hkl H K L is required (see --help)");
    long long hkl[3] = {0, 0, 0};
    // All three must parse as integers, so "1.5" is refused here and never reaches the
    // calculation.
    for (size_t j = 0; j < 3; ++j)
        if (!rp::TryParseInteger(hklText[j], hkl[j]))
            throw rpcli::UsageError("--hkl needs three integers H K L, not '" + hklText[j] + "'");

    // With the defaults, 1 0 0 gives d = 2.95 x sqrt(3)/2 = 2.5548, and 2theta = 2
    // arcsin(1.54178/5.1095), about 35.12 degrees.
    rp::TCalcDtResult r = rp::CalcDt(hkl[0], hkl[1], hkl[2], a, c, lambda, '.');
    if (json) {
        rp::TJson j;
        j["hkl"] = {hkl[0], hkl[1], hkl[2]};
        j["a"] = a;
        j["c"] = c;
        j["lambda"] = lambda;
        // d and the angle have separate flags because one can exist without the other: with
        // --lambda 6 the reflection 1 0 0 keeps d = 2.5548, but lambda/2d is about 1.17 and there
        // is no angle, so two_theta becomes null.
        j["d"] = r.HasD ? rp::TJson(r.D) : rp::TJson();
        j["two_theta"] = r.HasTwoTheta ? rp::TJson(r.TwoTheta) : rp::TJson();
        j["text"] = r.Message.empty() ? rp::TJson() : rp::TJson(r.Message);
        rp::PrintJson(io.out, j);
    } else {
        io.out << "HKL = " << hkl[0] << " " << hkl[1] << " " << hkl[2]
               << "   a = " << rp::FormatGeneral(a, '.') << "   c = " << rp::FormatGeneral(c, '.')
               << "   lambda = " << rp::FormatGeneral(lambda, '.') << "\n"
               << "d = " << r.DText << "\n"
               << "2theta = " << r.TwoThetaText << "\n";
    }
    // The result is printed first in either format, so a d without an angle still reaches the
    // output before the message and status 1.
    if (!r.Message.empty()) {
        io.err << "rprofile-cli hexcalc: " << r.Message << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

namespace rpcli {

void RegisterHexcalcCommands(CliCommands& commands) {
    // The default constants are quoted in this text as numbers, while the code takes them from the
    // kCalcDtDefault names; both must change together.
    commands.Add({
        "hexcalc",
        "spacing d and angle 2theta of a hexagonal reflection (H K L)",
        "usage: rprofile-cli hexcalc --hkl H K L [--a X --c X --lambda X] [--json] [--quiet]\n\n"
        "Prints d = 1/sqrt(4/3 (H^2 + K^2 + HK)/a^2 + L^2/c^2) with 4 decimals and\n"
        "2theta = 2 arcsin(lambda/2d) in degrees with 3 decimals. Defaults: a = 2.95,\n"
        "c = 4.686, lambda = 1.54178 (the same length unit for all three).\n"
        "Exit code 1 with a message when the indices give no spacing, or when lambda/2d is\n"
        "not below 1 (d is still printed then); 2 when a, c or lambda is not positive.\n"
        "--json   {hkl, a, c, lambda, d, two_theta, text}: d and two_theta null where there is\n"
        "         none, text the message\n"
        "--quiet  accepted for symmetry: the numbers are the result",
        RunHexCalc,
    });
}

}  // namespace rpcli
