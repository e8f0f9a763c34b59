// optimize-demo: the minimiser demonstration, one protocol line per target evaluation.
#include <ostream>

#include "cli/CliRegistry.h"
#include "core/common/Error.h"
#include "core/fitting/UKV_Optimization_Demo.h"

namespace {

// Turns the options into a method index and runs the demonstration, whose lines go straight to the
// output as they are produced. All options are checked before the first line is printed.
int Run(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    std::string method = args.Value("method", "hj");
    long long runs = args.Integer("runs", 1);
    std::string sep = args.Value("sep", ".");
    args.CheckAllUsed();
    if (!args.Positional().empty())
        throw rp::Error("unexpected argument '" + args.Positional().front() + "'");
    // Left without a value because each branch below either sets it or throws; a new branch has to
    // do the same.
    int index;
    if (method == "hj")
        index = rp::TKV_OptimizationDemo::dmHookeJeeves;
    else if (method == "nm")
        index = rp::TKV_OptimizationDemo::dmNelderMead;
    else if (method == "powell")
        index = rp::TKV_OptimizationDemo::dmPowell;
    else
        throw rp::Error("unknown method '" + method + "' (hj, nm or powell)");
    if (runs < 1 || runs > 100) throw rp::Error("--runs must be between 1 and 100");
    // The size is in bytes, so an empty text is refused and so is a single non-ASCII character,
    // which takes two or more bytes in UTF-8.
    if (sep.size() != 1) throw rp::Error("--sep must be one character");

    // Created once, outside the loop, because a repeated run has to continue with the step the
    // previous one ended with. Moving it inside would make all the runs start alike.
    rp::TKV_OptimizationDemo demo;
    demo.DecimalSeparator = sep[0];
    demo.OnLine = [&io](const std::string& line) { io.out << line << '\n'; };
    for (long long r = 0; r < runs; ++r) {
        // The blank line goes between runs, not after the last: three runs give two blank lines.
        if (r > 0) io.out << '\n';
        demo.Run(index);
    }
    io.out.flush();
    return 0;
}

}  // namespace

namespace rpcli {

void RegisterOptimizeDemoCommands(CliCommands& commands) {
    // The method names and defaults in this text repeat those in Run and have to be changed
    // together with them.
    commands.Add({"optimize-demo", "minimiser demonstration on a fixed three-parameter problem",
                  "usage: rprofile-cli optimize-demo [--method hj|nm|powell] "
                  "[--runs N] [--sep C]\n\n"
                  "Minimises E = (x1-2)^2 + (x2-50)^2 + (x3+2)^4 from (4, -2, 3) with\n"
                  "Hooke-Jeeves (hj, the default), Nelder-Mead (nm) or Powell (powell)\n"
                  "and prints the protocol: the method's caption, then one line per\n"
                  "target evaluation. --runs N repeats the run N times with the same\n"
                  "minimiser, which keeps the step the previous run ended with.\n"
                  "--sep sets the decimal separator (default '.').",
                  Run});
}

}  // namespace rpcli
