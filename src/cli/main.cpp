// rprofile-cli: batch front end over the core. `rprofile-cli COMMAND [options] FILES...`
#include <algorithm>
#include <cctype>
#include <exception>
#include <iostream>

#include "cli/Batch.h"
#include "cli/CliRegistry.h"
#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/common/ProcessMemory.h"
#include "core/common/Version.h"

namespace rpcli {

// Registers a command under its own name; a later command of the same name replaces the earlier
// one.
void CliCommands::Add(CliCommand command) {
    std::string name = command.name;
    FCommands[name] = std::move(command);
}

// Gives a pointer into the registry itself, so it is usable only while the registry lives; null
// means no such command, and main checks for that before using it.
const CliCommand* CliCommands::Find(const std::string& name) const {
    auto it = FCommands.find(name);
    return it == FCommands.end() ? nullptr : &it->second;
}

// Each argument gets a used_ mark that the getters set as they consume it; whatever stays unmarked
// is a file name or an unknown option. end_ is where options stop: for {"--json", "--", "--x"} it
// is 1, so the getters never see "--x", and Positional returns it as a file name. The "--" itself
// is marked used so that it is not returned too.
Args::Args(const std::vector<std::string>& args)
    : args_(args),
      used_(args.size(), false),
      outputs_(args.size(), false),
      updates_(args.size(), false),
      end_(args.size()) {
    for (size_t i = 0; i < args_.size(); ++i)
        if (args_[i] == "--") {
            end_ = i;
            used_[i] = true;
            break;
        }
}

// Consumes one exact occurrence per call. A repeated flag keeps its second copy unused unless it
// is asked for again, and CheckAllUsed then rejects it.
bool Args::Flag(const std::string& name) {
    for (size_t i = 0; i < end_; ++i)
        if (!used_[i] && args_[i] == "--" + name) {
            used_[i] = true;
            return true;
        }
    return false;
}

// Consumes the first unused occurrence, written either as `--name value` or as `--name=value`.
// `at` receives the index of the argument that holds the value, i + 1 in the first form and i in
// the second, and is left alone when the option is absent.
std::string Args::Take(const std::string& name, const std::string& fallback, size_t* at) {
    std::string key = "--" + name;
    for (size_t i = 0; i < end_; ++i) {
        if (used_[i]) continue;
        if (args_[i] == key) {
            // The value must come before "--": in `--out -- a.txt` the option has none, although
            // more arguments follow.
            if (i + 1 >= end_) throw UsageError("option " + key + " needs a value");
            // The next word is taken whatever it looks like, so `--low -5` works; marking both
            // keeps the value out of the file names.
            used_[i] = used_[i + 1] = true;
            if (at) *at = i + 1;
            return args_[i + 1];
        }
        // A prefix test. The "=" in it keeps --out from matching --output=x.
        if (args_[i].rfind(key + "=", 0) == 0) {
            used_[i] = true;
            if (at) *at = i;
            return args_[i].substr(key.size() + 1);
        }
    }
    return fallback;
}

std::string Args::Value(const std::string& name, const std::string& fallback) {
    return Take(name, fallback, nullptr);
}

std::string Args::OutputFile(const std::string& name) {
    // An index past the end stands for "option absent"; Take overwrites it only when it finds the
    // option, so the marks below are set just for a name really given.
    size_t at = args_.size();
    std::string value = Take(name, "", &at);
    if (at < args_.size()) outputs_[at] = true;
    return value;
}

std::string Args::UpdatedFile(const std::string& name) {
    size_t at = args_.size();
    std::string value = Take(name, "", &at);
    // An updated file counts as an output as well, so it carries both marks.
    if (at < args_.size()) outputs_[at] = updates_[at] = true;
    return value;
}

// Takes the n separate words after the option; an absent option gives an empty vector. The
// `--name=...` form is not matched here, NumberValues handles it.
std::vector<std::string> Args::Values(const std::string& name, size_t n) {
    const std::string key = "--" + name;
    for (size_t i = 0; i < end_; ++i) {
        if (used_[i] || args_[i] != key) continue;
        // The last value sits at i + n and must lie before end_: with i = 0 and n = 2, an end_ of
        // 3 is enough and an end_ of 2 throws.
        if (i + n >= end_)
            throw UsageError("option " + key + " needs " + std::to_string(n) + " values");
        std::vector<std::string> values(args_.begin() + long(i) + 1,
                                        args_.begin() + long(i + n) + 1);
        for (size_t k = i; k <= i + n; ++k) used_[k] = true;
        return values;
    }
    return {};
}

// Accepts the numbers packed in one argument or as n separate words. The texts are only split
// here, not parsed.
std::vector<std::string> Args::NumberValues(const std::string& name, size_t n) {
    auto split = [](const std::string& text) {
        std::vector<std::string> v;
        for (size_t from = 0; from < text.size();) {
            // Runs of separators give no empty pieces: "1,,2" yields "1" and "2". Without a
            // further separator the piece runs to the end of the text.
            const size_t to = std::min(text.find_first_of(", \t", from), text.size());
            if (to > from) v.push_back(text.substr(from, to - from));
            from = to + 1;
        }
        return v;
    };
    const std::string key = "--" + name;
    // Looks ahead without consuming: Value takes a packed list, and Values takes separate words.
    // For n = 1 the two-word form goes to Values, which keeps the word whole.
    for (size_t i = 0; i < end_; ++i) {
        if (used_[i]) continue;
        // --name=V1,V2 whatever it holds (the caller counts the values), or --name V1,V2
        if (args_[i].rfind(key + "=", 0) == 0 ||
            (args_[i] == key && i + 1 < end_ && split(args_[i + 1]).size() == n && n > 1))
            return split(Value(name));
        // The first plain `--name` decides. Going on to a later `--name=...` would call Value,
        // which takes the first occurrence, that is this one.
        if (args_[i] == key) break;
    }
    return Values(name, n);
}

// Only looks: the option stays unused and must still be taken by a getter, or CheckAllUsed rejects
// it.
bool Args::Has(const std::string& name) const {
    std::string key = "--" + name;
    for (size_t i = 0; i < end_; ++i)
        if (!used_[i] && (args_[i] == key || args_[i].rfind(key + "=", 0) == 0)) return true;
    return false;
}

double Args::Number(const std::string& name, double fallback) {
    std::string v = Value(name);
    // An empty value, as in `--name=`, counts as absent.
    if (v.empty()) return fallback;
    double x = 0;
    if (!rp::TryParseNumber(v, x, '.'))
        throw UsageError("--" + name + " wants a number, not '" + v + "'");
    return x;
}

long long Args::Integer(const std::string& name, long long fallback) {
    std::string v = Value(name);
    if (v.empty()) return fallback;
    long long n = 0;
    if (!rp::TryParseInteger(v, n))
        throw UsageError("--" + name + " wants a whole number, not '" + v + "'");
    return n;
}

long long Args::Integer(const std::string& name, long long fallback, long long low,
                        long long high) {
    const long long v = Integer(name, fallback);
    // Both bounds are allowed. The fallback passes through the same check, so a default outside
    // the range throws even when the option is not given.
    if (v < low || v > high)
        throw UsageError("--" + name + " must lie between " + std::to_string(low) + " and " +
                         std::to_string(high));
    return v;
}

// The fallback must be one of the keys too, since it is compared like a given value. The list for
// the message is complete only when no key matched.
std::string Args::Choice(const std::string& name, const std::vector<std::string>& keys,
                         const std::string& fallback) {
    std::string v = Value(name, fallback);
    std::string known;
    for (const std::string& k : keys) {
        if (v == k) return v;
        known += (known.empty() ? "" : "|") + k;
    }
    throw UsageError("unknown --" + name + " '" + v + "' (" + known + ")");
}

// Call it after the options have been taken: one not yet consumed would come out as a file name.
// The scan runs past end_ to include the names after "--".
std::vector<std::string> Args::Positional() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < args_.size(); ++i)
        if (!used_[i]) out.push_back(args_[i]);
    return out;
}

namespace {
// The innermost live probe of this thread, null when none is active.
thread_local ArgsProbe* tProbe = nullptr;
}

// Probes nest: each remembers the one before it and its destructor puts that back, so they must
// end in the reverse order of their creation.
ArgsProbe::ArgsProbe() : FOuter(tProbe) {
    tProbe = this;
}

ArgsProbe::~ArgsProbe() {
    tProbe = FOuter;
}

ArgsProbe* ArgsProbe::Current() {
    return tProbe;
}

// Under a probe this hands over the marks and leaves by throwing Done, so the command's code after
// this call does not run. The marks are complete only if every option has been asked for by then.
void Args::CheckAllUsed() const {
    if (ArgsProbe* probe = ArgsProbe::Current()) {
        probe->used = used_;
        probe->outputs = outputs_;
        probe->updates = updates_;
        probe->finished = true;
        throw ArgsProbe::Done{};
    }
    // An option is --name; -j and the like are no file names either ("-" is standard input,
    // "-5" a number; a file whose name begins with '-' follows "--").
    for (size_t i = 0; i < end_; ++i)
        if (!used_[i] && ((args_[i].rfind("--", 0) == 0 && args_[i].size() > 2) ||
                          (args_[i].size() > 1 && args_[i][0] == '-' &&
                           std::isalpha(static_cast<unsigned char>(args_[i][1])))))
            throw UsageError("unknown option " + args_[i] + " (see --help)");
}

}  // namespace rpcli

namespace {

// The one list of the command files.
rpcli::CliCommands AllCommands() {
    rpcli::CliCommands c;
    rpcli::RegisterInfoCommands(c);
    rpcli::RegisterConvertCommands(c);
    rpcli::RegisterFormatsCommands(c);
    rpcli::RegisterStepsCommands(c);
    rpcli::RegisterPeaksCommands(c);
    rpcli::RegisterLineProfileCommands(c);
    rpcli::RegisterFindPeaksCommands(c);
    rpcli::RegisterFitCommands(c);
    rpcli::RegisterCellCommands(c);
    rpcli::RegisterModelCommands(c);
    rpcli::RegisterRadialCommands(c);
    rpcli::RegisterSeriesCommands(c);
    rpcli::RegisterHexcalcCommands(c);
    rpcli::RegisterLinesCommands(c);
    rpcli::RegisterDigitizeCommands(c);
    rpcli::RegisterOptimizeDemoCommands(c);
    return c;
}

void PrintHelp(const rpcli::CliCommands& commands) {
    std::cout << "rprofile-cli " RPROFILE_VERSION_STRING
                 " - batch processing of X-ray diffraction profiles\n\n"
                 "usage: rprofile-cli COMMAND [options] [--] FILES...\n"
                 "       rprofile-cli COMMAND --help   (or rprofile-cli help COMMAND)\n"
                 "       rprofile-cli --version\n\n"
                 "Every command takes --json (its result as one JSON object: doc/json.md) and\n"
                 "--quiet (no summary or protocol lines); -- ends the options. Exit status: 0\n"
                 "done, 1 failed, 2 a fault of the command line (an unknown option or value).\n"
                 "\ncommands:\n";
    // Summaries start in a column 16 characters after the name's start: "fit" gets 13 spaces, and
    // a name of 16 or more gets one.
    for (const auto& [name, cmd] : commands.All())
        std::cout << "  " << name << std::string(name.size() < 16 ? 16 - name.size() : 1, ' ')
                  << cmd.summary << "\n";
}

void PrintCommandHelp(const rpcli::CliCommand& command) {
    std::cout << command.usage << "\n";
    if (command.batch.kind != rpcli::CliBatch::kNone)
        std::cout << "\n" << rpcli::BatchHelp(command) << "\n";
}

int UnknownCommand(const std::string& name) {
    std::cerr << "rprofile-cli: unknown command '" << name << "' (see rprofile-cli --help)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    rp::KeepFreedMemory();
    // Messages, protocol lines and the texts of --json in the locale's language (LANG=en_*:
    // English; Russian otherwise).
    rp::SetInterfaceLanguage(rp::LanguageFromEnvironment());
    std::vector<std::string> args(argv + 1, argv + argc);
    const rpcli::CliCommands commands = AllCommands();
    // Needs a command name after "help"; a bare "help" falls through to the general text below.
    if (args.size() >= 2 && args[0] == "help") {
        const rpcli::CliCommand* command = commands.Find(args[1]);
        if (!command) return UnknownCommand(args[1]);
        PrintCommandHelp(*command);
        return 0;
    }
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp(commands);
        // Running without arguments prints the same help but counts as a fault of the command
        // line.
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
        std::cout << "rprofile-cli " RPROFILE_VERSION_STRING "\n";
        return 0;
    }
    const rpcli::CliCommand* command = commands.Find(args[0]);
    if (!command) return UnknownCommand(args[0]);
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // A help request wins over everything else before "--", so even a command line with wrong
    // options prints the usage and exits with 0.
    for (const std::string& a : rest) {
        if (a == "--") break;  // a file named --help
        if (a == "--help" || a == "-h") {
            PrintCommandHelp(*command);
            return 0;
        }
    }
    rpcli::CliContext io{std::cout, std::cerr};
    try {
        int status = 0;
        // When the batch code takes the call, its status is the exit status and the command is not
        // run again here.
        if (rpcli::RunBatchIfAsked(*command, rest, io, status)) return status;
        return command->run(rest, io);
    } catch (const rpcli::UsageError& e) {
        std::cerr << "rprofile-cli " << args[0] << ": " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "rprofile-cli " << args[0] << ": " << e.what() << "\n";
        return 1;
    }
}
