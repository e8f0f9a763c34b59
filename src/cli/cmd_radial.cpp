// rprofile-cli radial: the radial distribution of an amorphous profile, run up to one stage.
#include <ostream>
#include <string>

#include "cli/CliInput.h"
#include "cli/CliRegistry.h"
#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/formats/ProfileFormats.h"
#include "core/radial/RadialStages.h"

namespace {

// The order of the values is part of the logic: RunRadial compares stages with >=, so a new stage
// has to be placed where it comes in the calculation. Rdf and Pair are the exception, being two
// alternative endings after Integral and not one after the other.
enum class Stage { Corrected, Normalised, Structure, Integral, Rdf, Pair };

// The match is exact, so "RDF" is refused. The names are repeated in the error text and in the
// help.
Stage ParseStage(const std::string& s) {
    if (s == "corrected") return Stage::Corrected;
    if (s == "normalised") return Stage::Normalised;
    if (s == "structure") return Stage::Structure;
    if (s == "integral") return Stage::Integral;
    if (s == "rdf") return Stage::Rdf;
    if (s == "pair") return Stage::Pair;
    throw rp::Error("unknown --stage '" + s +
                    "' (corrected, normalised, structure, integral, rdf, pair)");
}

// Carries one profile through the chain of stages up to the requested one, each stage building on
// the work array left by the one before, then saves that array and reports the parameters used.
int RunRadial(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    const bool polarisation = args.Flag("polarisation");
    const bool damping = args.Flag("damping");
    const bool lorch = args.Flag("lorch");
    // The material has no default, because the scattering tables and the defaults for mu and rho
    // depend on it. Testing for presence first gives a clearer message than "unknown material ''".
    if (!args.Has("material")) throw rp::Error("--material W|WSi2 is required (see --help)");
    const std::string materialText = args.Value("material");
    if (materialText != "W" && materialText != "WSi2")
        throw rp::Error("unknown --material '" + materialText + "' (W or WSi2)");
    const rp::TRadialMaterial material = rp::RadialMaterialFromText(materialText);
    // Read after the material for that reason: without --mu, W gets 3293 and WSi2 gets 1339. The
    // same goes for rho below.
    const double mu = args.Number("mu", rp::RadialDefaultMu(material));
    const double alpha = args.Number("alpha", 0.5);
    const double rho = args.Number("rho", rp::RadialDefaultRho(material));
    const double rmin = args.Number("rmin", 2.1);
    if (!args.Has("stage")) throw rp::Error("--stage is required (see --help)");
    // Parsed before the files are touched, so a mistyped stage costs no reading and leaves no
    // output.
    const Stage stage = ParseStage(args.Value("stage"));
    const rpcli::TProfileInput input = rpcli::TakeProfileInput(args);
    args.CheckAllUsed();
    std::vector<std::string> files = args.Positional();
    if (files.size() != 2) throw rp::Error("expected an input and an output file (see --help)");

    rp::TKV_Radial rad;
    rad.Sep = '.';
    // The material is set before the profile is loaded and the stages start.
    rad.SetMaterial(material);
    // The profile is loaded straight into the work array of rad, the same one that is captioned
    // and saved at the end.
    rpcli::LoadProfile(rad.Work(), files[0], input);
    // Has to follow the loading and come before the first correction, since it starts the chain
    // from the loaded profile.
    rad.Start();
    // Runs for all stages, as "corrected" is the earliest that can be asked for.
    rad.Absorption(mu, alpha, polarisation);
    // The >= tests let a later stage pull in the earlier ones. "structure" runs Absorption,
    // Normalise and StructureFactor; "pair" goes on through Integrate and ends with PairFunction.
    if (stage >= Stage::Normalised) rad.Normalise();
    if (stage >= Stage::Structure) rad.StructureFactor();
    if (stage >= Stage::Integral) rad.Integrate(damping, lorch);
    // Equality, not >=, because each of the two endings starts from the integral. With >= here,
    // "pair" would first turn the integral into the radial distribution and then work on the wrong
    // array.
    if (stage == Stage::Rdf) rad.RadialDistribution(rho, damping);
    if (stage == Stage::Pair) rad.PairFunction(rho, rmin, damping);
    // The caption is set before saving, so the title of the stage reached goes out with the
    // buffer.
    rad.Work().SetCaption(rad.Title());
    rpcli::SaveProfile(rad.Work(), files[1], input, io.out);

    // With the profile on the output stream the report goes to the error stream.
    std::ostream& report = rpcli::IsStdStream(files[1]) ? io.err : io.out;
    // Written after the save has returned, so the line does not appear when the output could not
    // be written.
    report << rad.Title() << ": " << rad.Work().Count() << " points written to " << files[1]
           << "\n";
    report << "material " << materialText << ", mu " << rp::FormatGeneral(mu, '.') << ", alpha "
           << rp::FormatGeneral(alpha, '.') << (polarisation ? " deg, with polarisation" : " deg")
           << "\n";
    // K is printed from the stage that computes it onwards; for "corrected" there is none. Twelve
    // digits are asked for, more than for the other parameters.
    if (stage >= Stage::Normalised)
        report << "normalisation factor K = " << rp::FormatGeneral(rad.K(), '.', 12) << "\n";
    // Here >= is right, as both endings use rho. The smallest distance is added for "pair" alone,
    // the one stage it is passed to.
    if (stage >= Stage::Rdf)
        report << "rho0 " << rp::FormatGeneral(rho, '.')
               << (stage == Stage::Pair ? ", r_min " + rp::FormatGeneral(rmin, '.') : "") << "\n";
    return 0;
}

}  // namespace

namespace rpcli {

void RegisterRadialCommands(CliCommands& commands) {
    // The defaults given in the text are copies: those of mu and rho live in the radial library,
    // those of alpha and rmin in RunRadial. A change there has to be repeated here.
    commands.Add({
        "radial",
        "radial distribution of an amorphous profile, stage by stage",
        "usage: rprofile-cli radial IN OUT --material W|WSi2 [--mu X --alpha X --polarisation]\n"
        "                          [--rho X --damping --lorch --rmin X]\n"
        "                          --stage corrected|normalised|structure|integral|rdf|pair\n\n"
        "Runs the stages on the profile IN (intensity against 2theta) up to --stage and writes\n"
        "the result to OUT (format by extension):\n"
        "  corrected   absorption (and with --polarisation polarisation) corrected intensity\n"
        "              against s = 4 pi sin(theta)/lambda (lambda = 1.541768)\n"
        "  normalised  intensity in electron units, K from the last 41 points\n"
        "  structure   structure factor (I - incoherent)/f^2\n"
        "  integral    sine integral (2r/pi) * int s (S - 1) sin(s r) ds, r = 0.01 .. 10,\n"
        "              over the profile's own (unequal) steps in s\n"
        "  rdf         radial distribution 4 pi r^2 rho0 + integral, r = 0 .. 10\n"
        "  pair        pair function 1 + integral/(4 pi r^2 rho0), 0 below r_min\n"
        "--material    scattering tables: W or WSi2\n"
        "--mu X        linear absorption coefficient (default 3293 for W, 1339 for WSi2)\n"
        "--alpha X     angle of the beam to the sample surface, degrees (default 0.5)\n"
        "--rho X       mean atomic density rho0 (default 0.063 for W, 0.07 for WSi2)\n"
        "--damping     multiply the interior terms of the integral by exp(-0.038 s^2)\n"
        "--lorch       multiply the integrand by the Lorch function sin(pi s/s_max)/(pi s/s_max)\n"
        "              against the ripples of the cut-off at the last point\n"
        "--rmin X      smallest distance of the pair function (default 2.1)\n"
        "The results are small numbers: write them to .tf1 (6 decimals) rather than .txt (3).\n" +
            ProfileInputHelp(),
        RunRadial,
        kBatchInOut,
    });
}

}  // namespace rpcli
