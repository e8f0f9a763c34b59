#pragma once
// Registry of the batch tool's commands. Each command file defines a static CliCommand that
// registers itself, so adding a command touches no other file.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace rpcli {

struct CliCommand {
    std::string name;
    std::string summary;  // one line for the command list
    std::string usage;    // full --help text of the command
    // Receives the arguments after the command name; returns the exit code.
    std::function<int(const std::vector<std::string>& args)> run;
};

std::map<std::string, CliCommand>& Registry();

struct CliRegistrar {
    explicit CliRegistrar(CliCommand cmd);
};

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
