// optimize-demo: the minimiser demonstration, one protocol line per target evaluation.
#include <ostream>

#include "cli/CliInput.h"
#include "cli/CliRegistry.h"
#include "core/common/Error.h"
#include "core/fitting/FitResult.h"
#include "core/fitting/UKV_Optimization_Demo.h"
#include "core/json/JsonWriter.h"

namespace {

// Runs one demo object the requested number of times. The output mode is chosen once, by
// installing a callback before the loop; the loop itself just starts the runs and separates their
// output.
int Run(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    // The comparisons below expect the old keys, so TakeMethod has to return one of these three;
    // MethodName turns the key into the public name for the JSON.
    const std::string method = rpcli::TakeMethod(args, "opti", {"opti", "opti46", "opti108"});
    const long long runs = args.Integer("runs", 1, 1, 100);
    const std::string sep = args.Value("sep", ".");
    const bool json = args.Flag("json");
    const bool quiet = args.Flag("quiet");
    args.CheckAllUsed();
    if (!args.Positional().empty())
        throw rpcli::UsageError("unexpected argument '" + args.Positional().front() + "'");
    // size() counts bytes, so an empty value is refused and so is a single character that takes
    // several bytes in UTF-8.
    if (sep.size() != 1) throw rpcli::UsageError("--sep must be one character");
    const int index = method == "opti"     ? rp::TKV_OptimizationDemo::dmHookeJeeves
                      : method == "opti46" ? rp::TKV_OptimizationDemo::dmNelderMead
                                           : rp::TKV_OptimizationDemo::dmPowell;

    rp::TKV_OptimizationDemo demo;
    demo.DecimalSeparator = sep[0];
    rp::TJson runList = rp::TJson::array();
    std::string last;  // the last protocol line of a run, for --quiet
    if (json)
        demo.OnEvaluation = [&runList](int iter, double x1, double x2, double x3, double e) {
            // Writes into the newest run, so the loop must push an entry before it calls demo.Run;
            // back() on an empty array would be undefined.
            runList.back()["evaluations"].push_back(
                {{"iteration", iter}, {"x", {x1, x2, x3}}, {"target", e}});
        };
    else if (quiet)
        demo.OnLine = [&last](const std::string& line) { last = line; };
    else
        demo.OnLine = [&io](const std::string& line) { io.out << line << '\n'; };
    for (long long r = 0; r < runs; ++r) {
        if (!json && !quiet && r > 0) io.out << '\n';
        runList.push_back(
            {{"caption", demo.MinimiserOf(index)->Caption}, {"evaluations", rp::TJson::array()}});
        // The same demo object serves all runs, which lets a repeated run start with the step the
        // previous one ended with. A new object per run would make them identical.
        demo.Run(index);
        if (quiet && !json) io.out << last << '\n';
    }
    if (json) rp::PrintJson(io.out, {{"method", rp::MethodName(method)}, {"runs", runList}});
    io.out.flush();
    return 0;
}

}  // namespace

namespace rpcli {

// The start point in the help gives E = (4-2)^2 + (-2-50)^2 + (3+2)^4 = 4 + 2704 + 625 = 3333; the
// minimum is 0 at (2, 50, -2).
void RegisterOptimizeDemoCommands(CliCommands& commands) {
    commands.Add({"optimize-demo", "minimiser demonstration on a fixed three-parameter problem",
                  "usage: rprofile-cli optimize-demo [--method hj|nm|powell] "
                  "[--runs N] [--sep C] [--json] [--quiet]\n\n"
                  "Minimises E = (x1-2)^2 + (x2-50)^2 + (x3+2)^4 from (4, -2, 3) with\n"
                  "Hooke-Jeeves (hj, the default), Nelder-Mead (nm) or Powell (powell)\n"
                  "and prints the protocol: the method's caption, then one line per\n"
                  "target evaluation. --runs N repeats the run N times with the same\n"
                  "minimiser, which keeps the step the previous run ended with.\n"
                  "--sep sets the decimal separator (default '.'). The old names opti,\n"
                  "opti46 and opti108 name the same methods.\n"
                  "--json   {method, runs: [{caption, evaluations: [{iteration, x, target}]}]}\n"
                  "--quiet  only the last line of each run",
                  Run});
}

}  // namespace rpcli
