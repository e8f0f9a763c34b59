#pragma once
// Registry of the batch tool's commands. Each command file has one Register function that
// adds its commands; main.cpp calls them all from one list. Adding a command is one Add in
// its file (and, for a new file, one line in that list).
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace rpcli {

// The streams a command writes to. main passes std::cout and std::cerr; the batch runner
// passes one buffer pair per file, so commands never touch the process's streams themselves.
struct CliContext {
    std::ostream& out;
    std::ostream& err;
};

struct CliCommand {
    std::string name;
    std::string summary;  // one line for the command list
    std::string usage;    // full --help text of the command
    // Receives the arguments after the command name and the streams to write to; returns the
    // exit code.
    std::function<int(const std::vector<std::string>& args, CliContext& io)> run;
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
void RegisterConvertCommands(CliCommands& commands);
void RegisterDigitizeCommands(CliCommands& commands);
void RegisterFitCommands(CliCommands& commands);
void RegisterHexcalcCommands(CliCommands& commands);
void RegisterInfoCommands(CliCommands& commands);
void RegisterLinesCommands(CliCommands& commands);
void RegisterModelCommands(CliCommands& commands);
void RegisterOptimizeDemoCommands(CliCommands& commands);
void RegisterPeaksCommands(CliCommands& commands);
void RegisterRadialCommands(CliCommands& commands);
void RegisterStepsCommands(CliCommands& commands);

// Small helpers for option parsing shared by the commands.
class Args {
  public:
    explicit Args(const std::vector<std::string>& args);
    bool Flag(const std::string& name);  // --name present (removed from the rest)
    // Value of --name VALUE or --name=VALUE; `fallback` when absent.
    std::string Value(const std::string& name, const std::string& fallback = "");
    bool Has(const std::string& name) const;
    double Number(const std::string& name, double fallback);
    long long Integer(const std::string& name, long long fallback);
    // Remaining positional arguments (after all options were taken).
    std::vector<std::string> Positional() const;
    // Throws when an option was not consumed by the command.
    void CheckAllUsed() const;

  private:
    std::vector<std::string> args_;
    std::vector<bool> used_;
};

}  // namespace rpcli
