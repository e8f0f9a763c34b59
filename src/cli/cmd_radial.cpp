// rprofile-cli radial: the radial distribution of an amorphous profile, run up to one stage.
#include <ostream>
#include <string>
#include <vector>

#include "cli/CliInput.h"
#include "cli/CliRegistry.h"
#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/files/Anodes.h"
#include "core/formats/ProfileFormats.h"
#include "core/json/JsonWriter.h"
#include "core/radial/RadialStages.h"

namespace {

// The order is the order of processing, and RunRadial relies on it by comparing with >=. Rdf and
// Pair are the exception: both start from the integral, and neither is a step towards the other.
enum class Stage { Corrected, Normalised, Structure, Integral, Rdf, Pair };
// The --stage keys in the order of Stage.
const std::vector<std::string> kStages = {"corrected", "normalised", "structure",
                                          "integral",  "rdf",        "pair"};

// The position of the key in kStages is cast to the enum value, so list and enum must be changed
// together: "integral" stands at index 3, which is Stage::Integral.
Stage ParseStage(rpcli::Args& args) {
    if (!args.Has("stage")) throw rpcli::UsageError("--stage is required (see --help)");
    const std::string key = args.Choice("stage", kStages, "");
    for (size_t i = 0; i < kStages.size(); ++i)
        if (key == kStages[i]) return static_cast<Stage>(i);
    // Needed so that every path returns a value; it is reached when no key of the list matched.
    return Stage::Corrected;
}

// The wavelength of --lambda or of the anode of --anode (its K-alpha1); else the default.
double TakeWavelength(rpcli::Args& args) {
    // Both options are taken before they are compared, so that either counts as used in the later
    // CheckAllUsed.
    const std::string anode = args.Value("anode");
    const bool hasLambda = args.Has("lambda");
    const double lambda = args.Number("lambda", rp::kRadialWavelength);
    // The number alone cannot tell a default from a typed value, hence the separate hasLambda. An
    // anode on its own is fine although lambda then holds the default.
    if (hasLambda && !anode.empty()) throw rpcli::UsageError("give --lambda or --anode, not both");
    if (!anode.empty()) return rp::GetLalfa1(rpcli::FindAnode(anode).Z);
    // Written as a negation so that NaN is refused too; lambda <= 0 would let it through.
    if (!(lambda > 0)) throw rpcli::UsageError("--lambda must be positive");
    return lambda;
}

// Runs the stages on the work array of one TKV_Radial, stops at --stage, and saves what the array
// then holds. The report follows once the profile has been saved.
int RunRadial(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    const bool polarisation = args.Flag("polarisation");
    const bool damping = args.Flag("damping");
    const bool lorch = args.Flag("lorch");
    const bool json = args.Flag("json");
    const bool quiet = args.Flag("quiet");
    if (!args.Has("material"))
        throw rpcli::UsageError("--material W|WSi2 is required (see --help)");
    const std::string materialText = args.Choice("material", {"W", "WSi2"}, "");
    // Must come before mu and rho are taken, because their defaults depend on the material. An
    // explicit --mu or --rho replaces the default.
    const rp::TRadialMaterial material = rp::RadialMaterialFromText(materialText);
    const double mu = args.Number("mu", rp::RadialDefaultMu(material));
    const double alpha = args.Number("alpha", 0.5);
    const double rho = args.Number("rho", rp::RadialDefaultRho(material));
    const double rmin = args.Number("rmin", 2.1);
    const double lambda = TakeWavelength(args);
    const Stage stage = ParseStage(args);
    const rpcli::TProfileInput input = rpcli::TakeProfileInput(args);
    args.CheckAllUsed();
    std::vector<std::string> files = args.Positional();
    if (files.size() != 2)
        throw rpcli::UsageError("expected an input and an output file (see --help)");

    rp::TKV_Radial rad;
    rad.Sep = '.';
    rad.SetMaterial(material);
    rad.SetWavelength(lambda);
    // The profile is loaded straight into the work array, which is also where the result is read
    // from at the end. Start therefore has to follow the loading.
    rpcli::LoadProfile(rad.Work(), files[0], input);
    rad.Start();
    rad.Absorption(mu, alpha, polarisation);
    // Each stage needs the ones before it, so the conditions build up. For "structure" Absorption,
    // Normalise and StructureFactor run and the integral is left out; for "pair" everything runs
    // except RadialDistribution.
    if (stage >= Stage::Normalised) rad.Normalise();
    if (stage >= Stage::Structure) rad.StructureFactor();
    if (stage >= Stage::Integral) rad.Integrate(damping, lorch);
    // Tested with == and not >=, since with >= a pair run would also carry out the radial
    // distribution before the pair function.
    if (stage == Stage::Rdf) rad.RadialDistribution(rho, damping);
    if (stage == Stage::Pair) rad.PairFunction(rho, rmin, damping);
    // Set after the last stage and before saving, so the caption in the file is the same title
    // that the report prints.
    rad.Work().SetCaption(rad.Title());
    rpcli::SaveProfile(rad.Work(), files[1], input, io.out);

    // With the profile on the output stream the report goes to the error stream.
    std::ostream& report = rpcli::IsStdStream(files[1]) ? io.err : io.out;
    if (json) {
        rp::TJson j;
        j["input"] = files[0];
        j["output"] = files[1];
        j["points"] = rad.Work().Count();
        j["stage"] = kStages[static_cast<size_t>(stage)];
        j["caption"] = rad.Title();
        j["material"] = materialText;
        j["lambda"] = lambda;
        j["mu"] = mu;
        j["alpha"] = alpha;
        j["polarisation"] = polarisation;
        // K is known after Normalise has run, so the "corrected" stage writes null. rho and rmin
        // below are likewise null in runs that made no use of them.
        j["k"] = stage >= Stage::Normalised ? rp::TJson(rad.K()) : rp::TJson();
        j["damping"] = damping;
        j["lorch"] = lorch;
        j["rho"] = stage >= Stage::Rdf ? rp::TJson(rho) : rp::TJson();
        j["rmin"] = stage == Stage::Pair ? rp::TJson(rmin) : rp::TJson();
        rp::PrintJson(report, j);
        // Comes before the test for quiet, so --json prints its object even when both flags are
        // given.
        return 0;
    }
    if (quiet) return 0;
    report << rad.Title() << ": " << rad.Work().Count() << " points written to " << files[1]
           << "\n";
    report << "material " << materialText << ", lambda " << rp::FormatGeneral(lambda, '.', 12)
           << ", mu " << rp::FormatGeneral(mu, '.') << ", alpha " << rp::FormatGeneral(alpha, '.')
           << (polarisation ? " deg, with polarisation" : " deg") << "\n";
    if (stage >= Stage::Normalised)
        report << "normalisation factor K = " << rp::FormatGeneral(rad.K(), '.', 12) << "\n";
    // rho0 enters both final stages and r_min the pair function alone, so a run that stops at the
    // integral prints neither.
    if (stage >= Stage::Rdf)
        report << "rho0 " << rp::FormatGeneral(rho, '.')
               << (stage == Stage::Pair ? ", r_min " + rp::FormatGeneral(rmin, '.') : "") << "\n";
    return 0;
}

}  // namespace

namespace rpcli {

// The numbers in this help are typed by hand and must follow the defaults in the code. As a check
// on the s scale: 2theta = 60 degrees at 1.541768 angstrom gives s = 4 pi * 0.5/1.541768, about
// 4.075. At s = 5 the damping factor is exp(-0.038*25), about 0.39.
void RegisterRadialCommands(CliCommands& commands) {
    commands.Add({
        "radial",
        "radial distribution of an amorphous profile, stage by stage",
        "usage: rprofile-cli radial IN OUT --material W|WSi2 [--mu X --alpha X --polarisation]\n"
        "                          [--lambda L | --anode NAME]\n"
        "                          [--rho X --damping --lorch --rmin X] [--json] [--quiet]\n"
        "                          --stage corrected|normalised|structure|integral|rdf|pair\n\n"
        "Runs the stages on the profile IN (intensity against 2theta) up to --stage and writes\n"
        "the result to OUT (format by extension):\n"
        "  corrected   absorption (and with --polarisation polarisation) corrected intensity\n"
        "              against s = 4 pi sin(theta)/lambda\n"
        "  normalised  intensity in electron units, K from the last 41 points\n"
        "  structure   structure factor (I - incoherent)/f^2\n"
        "  integral    sine integral (2r/pi) * int s (S - 1) sin(s r) ds, r = 0.01 .. 10,\n"
        "              over the profile's own (unequal) steps in s\n"
        "  rdf         radial distribution 4 pi r^2 rho0 + integral, r = 0 .. 10\n"
        "  pair        pair function 1 + integral/(4 pi r^2 rho0), 0 below r_min\n"
        "--material    scattering tables: W or WSi2\n"
        "--lambda L    the wavelength in angstrom (default 1.541768); --anode NAME the\n"
        "              K-alpha1 of Cr, Fe, Co, Ni, Cu, Mo or Ag\n"
        "--mu X        linear absorption coefficient (default 3293 for W, 1339 for WSi2)\n"
        "--alpha X     angle of the beam to the sample surface, degrees (default 0.5)\n"
        "--rho X       mean atomic density rho0 (default 0.063 for W, 0.07 for WSi2)\n"
        "--damping     multiply the interior terms of the integral by exp(-0.038 s^2)\n"
        "--lorch       multiply the integrand by the Lorch function sin(pi s/s_max)/(pi s/s_max)\n"
        "              against the ripples of the cut-off at the last point\n"
        "--rmin X      smallest distance of the pair function (default 2.1)\n"
        "--json        the run as one JSON object: input, output, points, stage, caption,\n"
        "              material, lambda, mu, alpha, k (the normalisation factor), rho, ...\n"
        "--quiet       print nothing on success\n"
        "The results are small numbers: write them to .tf1 (6 decimals) rather than .txt (3).\n" +
            ProfileInputHelp(),
        RunRadial,
        kBatchInOut,
    });
}

}  // namespace rpcli
