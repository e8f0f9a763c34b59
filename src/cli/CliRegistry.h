#pragma once
// Registry of the batch tool's commands. Each command file has one Register function that
// adds its commands; main.cpp calls them all from one list. Adding a command is one Add in
// its file (and, for a new file, one line in that list).
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "core/common/Error.h"

namespace rpcli {

// A fault of the command line itself: an unknown option, an option without its value, a
// value the option does not take, a wrong number of files. The program ends with exit
// status 2 (1 is for a command that ran and failed).
class UsageError : public rp::Error {
  public:
    using rp::Error::Error;
};

// The streams a command writes to. main passes std::cout and std::cerr; the batch runner
// passes one buffer pair per file, so commands never touch the process's streams themselves.
struct CliContext {
    std::ostream& out;
    std::ostream& err;
};

// How a command takes many input files at once (cli/Batch.h): not at all, as IN OUT pairs
// (a profile in, a file out), or as IN with a printed report. `leading` fixed arguments (the
// model file of `divide`) come before the inputs.
struct CliBatch {
    enum Kind { kNone, kInOut, kReport };
    Kind kind = kNone;
    int leading = 0;
};
inline constexpr CliBatch kBatchInOut{CliBatch::kInOut, 0};
inline constexpr CliBatch kBatchReport{CliBatch::kReport, 0};

struct CliCommand {
    std::string name;
    std::string summary;  // one line for the command list
    std::string usage;    // full --help text of the command
    // Receives the arguments after the command name and the streams to write to; returns the
    // exit code.
    std::function<int(const std::vector<std::string>& args, CliContext& io)> run;
    CliBatch batch = {};
};

class CliCommands {
  public:
    void Add(CliCommand command);
    const CliCommand* Find(const std::string& name) const;
    const std::map<std::string, CliCommand>& All() const { return FCommands; }

  private:
    std::map<std::string, CliCommand> FCommands;
};

// The command files' Register functions.
void RegisterCellCommands(CliCommands& commands);
void RegisterConvertCommands(CliCommands& commands);
void RegisterDigitizeCommands(CliCommands& commands);
void RegisterFindPeaksCommands(CliCommands& commands);
void RegisterFitCommands(CliCommands& commands);
void RegisterFormatsCommands(CliCommands& commands);
void RegisterHexcalcCommands(CliCommands& commands);
void RegisterInfoCommands(CliCommands& commands);
void RegisterLineProfileCommands(CliCommands& commands);
void RegisterLinesCommands(CliCommands& commands);
void RegisterModelCommands(CliCommands& commands);
void RegisterOptimizeDemoCommands(CliCommands& commands);
void RegisterPeaksCommands(CliCommands& commands);
void RegisterRadialCommands(CliCommands& commands);
void RegisterSeriesCommands(CliCommands& commands);
void RegisterStepsCommands(CliCommands& commands);

// fit-series --phases FILE: a series of patterns fitted by the phases' cells (cmd_cell.cpp).
int RunCellSeries(const std::vector<std::string>& argv, CliContext& io);

// Parsing without running, for the batch runner: while a probe lives on a thread, the first
// Args::CheckAllUsed on that thread records which arguments the command took (options and
// their values) and ends the command by throwing ArgsProbe::Done.
class ArgsProbe {
  public:
    struct Done {};
    ArgsProbe();
    ~ArgsProbe();
    ArgsProbe(const ArgsProbe&) = delete;
    ArgsProbe& operator=(const ArgsProbe&) = delete;
    static ArgsProbe* Current();
    std::vector<bool> used;     // per argument: taken as an option or an option's value
    std::vector<bool> outputs;  // per argument: it holds the value of an output option
    std::vector<bool> updates;  // per argument: that output option updates its file in place
    bool finished = false;      // CheckAllUsed was reached

  private:
    ArgsProbe* FOuter;
};

// Small helpers for option parsing shared by the commands. An option is --name, --name VALUE
// or --name=VALUE; "--" ends the options (every argument after it is a file, even one that
// begins with '-'). A fault of the arguments is a UsageError.
class Args {
  public:
    explicit Args(const std::vector<std::string>& args);
    bool Flag(const std::string& name);  // --name present (removed from the rest)
    // Value of --name VALUE or --name=VALUE; `fallback` when absent.
    std::string Value(const std::string& name, const std::string& fallback = "");
    // The same for an option that names a file the command writes (--model OUT): the batch
    // runner checks such names against the inputs and each other before any file is touched.
    std::string OutputFile(const std::string& name);
    // The same for a file the command updates in place, keeping what it does not write (the
    // model of divide --save): a single run may name its leading argument there.
    std::string UpdatedFile(const std::string& name);
    // The `n` values of --name V1 ... Vn (they may begin with '-', as negative indices do);
    // empty when the option is absent.
    std::vector<std::string> Values(const std::string& name, size_t n);
    // The same, or one value holding the `n` values apart by commas or blanks (--name=V1,V2,
    // --name V1,V2, --name "V1 V2"); for numbers, whose texts hold neither.
    std::vector<std::string> NumberValues(const std::string& name, size_t n);
    bool Has(const std::string& name) const;
    double Number(const std::string& name, double fallback);
    long long Integer(const std::string& name, long long fallback);
    // The same, refusing a value outside low ... high.
    long long Integer(const std::string& name, long long fallback, long long low, long long high);
    // The value of --name, which must be one of `keys`; `fallback` when absent.
    std::string Choice(const std::string& name, const std::vector<std::string>& keys,
                       const std::string& fallback);
    // Remaining positional arguments (after all options were taken), then those after "--".
    std::vector<std::string> Positional() const;
    // Throws a UsageError when an option was not consumed by the command.
    void CheckAllUsed() const;

  private:
    // Value() that also gives the place of the argument holding the value.
    std::string Take(const std::string& name, const std::string& fallback, size_t* at);
    std::vector<std::string> args_;
    std::vector<bool> used_, outputs_, updates_;
    size_t end_;  // the place of "--", or the number of arguments
};

}  // namespace rpcli
