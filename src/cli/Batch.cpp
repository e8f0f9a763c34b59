#include "cli/Batch.h"

#include <cctype>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

#include "cli/CliInput.h"
#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/json/JsonWriter.h"
#include "core/series/OrderedPool.h"

namespace fs = std::filesystem;

namespace rpcli {

namespace {

// The runner's own options, taken out of the arguments before the command sees them.
struct BatchOptions {
    // The flags are kept beside the values because jobs has a default: only hasJobs tells that -j
    // was given, which asks for a batch even with a single input.
    bool hasOut = false, hasJobs = false;
    std::string out;
    unsigned jobs = 0;
    std::vector<std::string> rest;  // the arguments without the runner's options
};

unsigned ParseJobs(const std::string& text) {
    long long n = 0;
    if (!rp::TryParseInteger(text, n) || n < 0 || n > 4096)
        throw UsageError("-j wants a number of threads from 0 (every core) to 4096, not \"" + text +
                         "\"");
    return n == 0 ? rp::AllCores() : static_cast<unsigned>(n);
}

BatchOptions TakeBatchOptions(const std::vector<std::string>& args, bool takeOut = true) {
    BatchOptions o;
    o.jobs = rp::AllCores();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* option) -> std::string {
            if (i + 1 >= args.size())
                throw UsageError(std::string("option ") + option + " needs a value");
            return args[++i];
        };
        if (a == "--") {  // the files follow: none of them is an option
            o.rest.insert(o.rest.end(), args.begin() + long(i), args.end());
            break;
        }
        if (takeOut && a == "--out") {
            o.hasOut = true;
            o.out = value("--out");
        } else if (takeOut && a.rfind("--out=", 0) == 0) {
            o.hasOut = true;
            o.out = a.substr(6);
        } else if (a == "-j" || a == "--jobs") {
            o.hasJobs = true;
            o.jobs = ParseJobs(value(a.c_str()));
        } else if (a.rfind("--jobs=", 0) == 0) {
            o.hasJobs = true;
            o.jobs = ParseJobs(a.substr(7));
        } else if (a.size() > 2 && a.rfind("-j", 0) == 0 &&
                   std::isdigit(static_cast<unsigned char>(a[2]))) {
            o.hasJobs = true;
            o.jobs = ParseJobs(a.substr(2));
        } else {
            o.rest.push_back(a);
        }
    }
    if (o.hasOut && o.out.empty()) throw UsageError("--out needs a folder or a name template");
    return o;
}

// Which arguments the command takes as options, and which of them name files it writes: a run
// of the command under a probe, which ends at its option check.
struct TProbed {
    std::vector<bool> used, outputs, updates;
    bool finished = false;  // the command came to its option check
};

TProbed ProbeOptions(const CliCommand& command, const std::vector<std::string>& args) {
    std::ostringstream out, err;
    CliContext io{out, err};
    ArgsProbe probe;
    try {
        command.run(args, io);
    } catch (const ArgsProbe::Done&) {
    }
    return {probe.used, probe.outputs, probe.updates, probe.finished};
}

// A lone "-", a bare "--" and single-dash words are not options here and count as positional
// arguments.
bool IsOption(const std::string& a) {
    return a.size() > 2 && a.rfind("--", 0) == 0;
}

// Where a name leads, so that two spellings of one file ("a.txt", "./a.txt", a link) compare
// equal; a file that does not exist yet is placed by its folder.
std::string Place(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    if (ec) return fs::path(path).lexically_normal().string();
    // Links are resolved in the part of the path that exists and the rest is only normalized: with
    // /data linked to /mnt, a new /data/a.txt gives /mnt/a.txt. If that fails, the comparison
    // rests on the spelling alone.
    const fs::path canonical = fs::weakly_canonical(absolute, ec);
    return (ec ? absolute.lexically_normal() : canonical).string();
}

std::string Stem(const std::string& input) {
    return fs::path(input).stem().string();
}

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline removes only the \n, so text with CRLF ends would keep a \r. A final line end
        // adds no empty line: "a\n" gives one line and an empty text gives none.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string TrimEnd(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
}

// One file of the batch: its arguments, and after the run what it printed and how it ended.
// A file one run writes through an option (--model fit.txt), and that option.
struct TNamedWrite {
    std::string file, by;
    bool inPlace = false;  // updated in place (Args::UpdatedFile)
};

struct FileTask {
    std::string input, output;  // output empty: the report goes to the runner's output
    std::vector<std::string> args;
    std::vector<TNamedWrite> writes;  // the files its output options name
    std::vector<std::string> reads;   // existing files its other options name
};

// An option of the command as the batch passes it on: the argument, and whether it holds the
// name of a file the command writes.
struct TOption {
    std::string arg;
    bool output = false, inPlace = false;
};

// The file name an option's argument holds: "--model=fit.txt" or the value argument itself.
std::string NamedFile(const std::string& arg) {
    if (arg.rfind("--", 0) == 0) {
        const size_t eq = arg.find('=');
        return eq == std::string::npos ? std::string() : arg.substr(eq + 1);
    }
    return arg;
}

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// Every file a batch writes, checked before anything is touched: none may be one of the files
// it reads (the inputs, the leading arguments, files named by the other options), and no two
// writes (of two inputs, or two options of one) may go to one file.
class TWriteCheck {
  public:
    // `updatable`: a write in place may go to it (the model a single run of divide refines).
    void Reads(const std::string& file, bool updatable = false) {
        FReads.emplace(Place(file), TRead{file, updatable});
    }
    // `inPlace`: the file is updated in place, keeping what the run does not write.
    void Writes(const std::string& file, const std::string& by, const std::string& input,
                bool inPlace = false) {
        if (file.empty() || file == "-") return;
        const std::string place = Place(file);
        if (auto in = FReads.find(place); in != FReads.end() && !(inPlace && in->second.updatable))
            throw UsageError(
                rp::Tr("Файл \"%1\" (%2) заменил бы входной файл \"%3\": выберите другое "
                       "имя",
                       file, by, in->second.name));
        auto [it, fresh] = FWrites.emplace(place, TWrite{by, input});
        if (!fresh) {
            const TWrite& first = it->second;
            throw UsageError(
                first.input == input
                    ? rp::Tr("Для \"%1\" %2 и %3 записали бы один файл \"%4\"", input, first.by, by,
                             file)
                    : rp::Tr("Входные файлы \"%1\" и \"%2\" записали бы один файл \"%3\" (%4): "
                             "добавьте в имя {name} или {index}",
                             first.input, input, file, by));
        }
    }

  private:
    struct TRead {
        std::string name;
        bool updatable;
    };
    struct TWrite {
        std::string by, input;
    };
    std::map<std::string, TRead> FReads;
    std::map<std::string, TWrite> FWrites;
};

// The arguments of a run from the options, a template in them expanded for the input at
// place `index` when one is given; with the files its output options name and the existing
// files its other options name.
void AddOptions(FileTask& t, const std::vector<TOption>& options, std::optional<size_t> index) {
    std::string by;  // the option whose value comes next
    for (const TOption& opt : options) {
        std::string a = opt.arg;
        if (index && a.find('{') != std::string::npos) a = ExpandTemplate(a, t.input, *index);
        t.args.push_back(a);
        const std::string file = NamedFile(a);
        if (opt.output)
            t.writes.push_back({file, by.empty() ? a.substr(0, a.find('=')) : by, opt.inPlace});
        else if (IsRegularFile(file))
            t.reads.push_back(file);  // a table, a standard, ...
        by = IsOption(a) && a.find('=') == std::string::npos ? a : "";
    }
}

// Every file the runs would write against every file they read, before any is touched: a
// write over an input would replace measured data, perhaps before another worker read it.
// A single run (`single`) may update a leading argument in place (divide --save MODEL.kvp).
void CheckWrites(const std::vector<std::string>& inputs, const std::vector<std::string>& leading,
                 const std::vector<FileTask>& tasks, bool single) {
    TWriteCheck check;
    for (const std::string& in : inputs) check.Reads(in);
    for (const std::string& in : leading) check.Reads(in, single);
    for (const FileTask& t : tasks)
        for (const std::string& file : t.reads) check.Reads(file);
    for (const FileTask& t : tasks) {
        if (!t.output.empty()) check.Writes(t.output, "--out", t.input);
        for (const TNamedWrite& w : t.writes) check.Writes(w.file, w.by, t.input, w.inPlace);
    }
}

// A single run: the files of its output options against its inputs (not an IN OUT command's
// OUT, which may be IN itself), its leading arguments, the other options' files and each other;
// a leading argument may be updated in place.
void CheckSingleRun(const std::vector<TOption>& options, const std::vector<std::string>& leading,
                    std::vector<std::string> inputs, bool inOut) {
    if (inOut && !inputs.empty()) inputs.pop_back();
    FileTask t;
    t.input = inputs.empty() ? std::string() : inputs.front();
    AddOptions(t, options, std::nullopt);
    CheckWrites(inputs, leading, {t}, true);
}

struct FileResult {
    bool ok = false;
    bool usage = false;  // it ended on a fault of the arguments (the same for every file)
    std::string out, err, error;
};

FileResult RunOne(const CliCommand& command, const FileTask& task, bool reportToFile) {
    FileResult r;
    std::ostringstream out, err;
    CliContext io{out, err};
    try {
        if (!task.output.empty()) {
            const fs::path folder = fs::path(task.output).parent_path();
            std::error_code ec;
            if (!folder.empty()) fs::create_directories(folder, ec);
        }
        const int status = command.run(task.args, io);
        r.out = out.str();
        r.err = err.str();
        if (status != 0) {
            std::vector<std::string> lines = Lines(r.err);
            r.error = lines.empty() ? "exit status " + std::to_string(status) : lines.back();
            return r;
        }
        if (reportToFile) rp::SaveFileAtomically(task.output, r.out);
        r.ok = true;
    } catch (const UsageError& e) {
        r.out = out.str();
        r.err = err.str();
        r.error = e.what();
        r.usage = true;
    } catch (const std::exception& e) {
        r.out = out.str();
        r.err = err.str();
        r.error = e.what();
    }
    return r;
}

}  // namespace

std::string ExpandTemplate(const std::string& pattern, const std::string& input, size_t index) {
    std::string s;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '{') {
            s += pattern[i];
            continue;
        }
        const size_t close = pattern.find('}', i);
        if (close == std::string::npos)
            throw UsageError("unclosed { in the name template \"" + pattern + "\"");
        const std::string key = pattern.substr(i + 1, close - i - 1);
        const fs::path p(input);
        if (key == "name") {
            s += p.stem().string();
        } else if (key == "ext") {
            s += p.extension().string();
        } else if (key == "dir") {
            s += p.parent_path().empty() ? "." : p.parent_path().string();
        } else if (key == "index") {
            s += std::to_string(index);
        } else if (key.rfind("index:", 0) == 0) {
            long long width = 0;
            if (!rp::TryParseInteger(key.substr(6), width) || width < 1 || width > 20)
                throw UsageError("{index:W} wants a width W from 1 to 20, not \"{" + key + "}\"");
            std::string digits = std::to_string(index);
            if (digits.size() < static_cast<size_t>(width))
                digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
            s += digits;
        } else {
            throw UsageError("unknown placeholder {" + key + "} in \"" + pattern +
                             "\" (known: {name} {ext} {dir} {index} {index:W})");
        }
        i = close;
    }
    return s;
}

unsigned TakeJobs(std::vector<std::string>& args) {
    // A bad count throws here, before args is changed.
    BatchOptions o = TakeBatchOptions(args, false);
    args = std::move(o.rest);
    return o.jobs;
}

std::string BatchHelp(const CliCommand& command) {
    const std::string outputs =
        command.batch.kind == CliBatch::kInOut
            ? "Many files: give the inputs and --out DIR; each output is DIR/<input's file "
              "name>,\n"
            : "Many files: give the inputs; the reports follow one another, or with --out DIR "
              "each\ngoes to DIR/<input's stem>." +
                  command.name + ".txt (." + command.name + ".json with --json),\n";
    return outputs +
           "or --out TEMPLATE, a name with {name} (the input's stem), {ext}, {dir}, {index} or\n"
           "{index:W} (its place from 0, zero-padded to W digits); the same placeholders expand "
           "in\n"
           "option values. -j N works N files at once (default: every core). --json prints one\n"
           "JSON line per file: index, input, output, ok, and result or error. A file that "
           "fails\n"
           "is reported and the others go on; the exit status is 1 when any failed. No file is\n"
           "written when one that a run would write is one it reads, or two runs would write one.";
}

void CheckOutputFiles(const std::vector<std::string>& reads, const std::vector<TOutputFile>& writes,
                      const std::string& run) {
    TWriteCheck check;
    for (const std::string& in : reads) check.Reads(in);
    for (const TOutputFile& w : writes) check.Writes(w.file, w.option, run);
}

bool RunBatchIfAsked(const CliCommand& command, const std::vector<std::string>& args,
                     CliContext& io, int& status) {
    if (command.batch.kind == CliBatch::kNone) return false;
    const BatchOptions o = TakeBatchOptions(args);
    const bool inOut = command.batch.kind == CliBatch::kInOut;
    const TProbed probed = ProbeOptions(command, o.rest);
    // An IN OUT command names its inputs only with --out.
    const bool batchAsked = o.hasOut || o.hasJobs;
    if (!probed.finished) {
        if (!batchAsked) return false;  // the single run reports what stopped it
        throw rp::Error("the command " + command.name + " cannot run over many files");
    }

    std::vector<TOption> options;
    std::vector<std::string> leading, inputs;
    bool ownJson = false, runnerJson = false, files = false;
    for (size_t i = 0; i < o.rest.size(); ++i) {
        const std::string& a = o.rest[i];
        if (!files && a == "--") {
            files = true;  // every argument after it is a file
            options.push_back({a, false});
        } else if (!files && probed.used[i]) {
            options.push_back({a, probed.outputs[i], probed.updates[i]});
            ownJson = ownJson || a == "--json";
        } else if (!files && a == "--json") {
            runnerJson = true;
        } else if (!files && IsOption(a)) {
            throw UsageError("unknown option " + a + " (see --help)");
        } else if (leading.size() < static_cast<size_t>(command.batch.leading)) {
            leading.push_back(a);
        } else {
            inputs.push_back(a);
        }
    }
    const bool json = ownJson || runnerJson;
    if (!batchAsked && (inOut || !(runnerJson || inputs.size() > 1))) {
        CheckSingleRun(options, leading, inputs, inOut);
        return false;
    }
    if (inOut && !o.hasOut)
        throw UsageError("an IN OUT command over many files needs --out DIR or a name template");
    if (inputs.empty()) throw UsageError("no input files");
    for (const std::string& in : inputs)
        if (in == "-") throw UsageError("- (standard input) cannot be one of many inputs");

    const bool outTemplate = o.hasOut && o.out.find('{') != std::string::npos;
    if (o.hasOut && !outTemplate && fs::exists(o.out) && !fs::is_directory(o.out))
        throw UsageError("--out " + o.out + ": not a folder");
    // The tasks are small (names and options); the files are read one by one by the workers.
    std::vector<FileTask> tasks(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        FileTask& t = tasks[i];
        t.input = inputs[i];
        if (outTemplate) {
            t.output = ExpandTemplate(o.out, t.input, i);
        } else if (o.hasOut) {
            // A report is named by its command, so it never takes the name of a profile
            // beside it (scans/BT86.txt stays when the report of scans/BT86.raw is written).
            const std::string name =
                inOut ? fs::path(t.input).filename().string()
                      : Stem(t.input) + "." + command.name + (ownJson ? ".json" : ".txt");
            t.output = (fs::path(o.out) / name).string();
        }
        AddOptions(t, options, i);
        t.args.insert(t.args.end(), leading.begin(), leading.end());
        t.args.push_back(t.input);
        if (inOut) t.args.push_back(t.output);
    }

    CheckWrites(inputs, leading, tasks, false);
    if (o.hasOut && !outTemplate) {
        std::error_code ec;
        fs::create_directories(o.out, ec);
        if (!fs::is_directory(o.out))
            throw rp::Error("--out " + o.out + ": not a folder" +
                            (ec ? " (" + ec.message() + ")" : ""));
    }

    const bool reportToFile = !inOut && o.hasOut;
    size_t failed = 0;
    bool usage = false;
    const std::string prefix = "rprofile-cli " + command.name + ": ";
    // The results are small, so the workers may run far ahead of the output: on a busy machine
    // a worker that loses its processor for a while then holds up its own file only. With two
    // files a thread ahead, the others soon stopped behind it (2000 small fits at load 20:
    // 0.4 s, now 0.17 s).
    const size_t window = 32 * static_cast<size_t>(o.jobs);
    rp::RunOrdered<FileResult>(
        tasks.size(), o.jobs, [&](size_t i) { return RunOne(command, tasks[i], reportToFile); },
        [&](size_t i, FileResult& r) {
            const FileTask& t = tasks[i];
            if (!r.ok) ++failed;
            usage = usage || r.usage;
            if (json) {
                rp::TJson line;
                line["index"] = i;
                line["input"] = t.input;
                line["output"] = t.output.empty() ? rp::TJson() : rp::TJson(t.output);
                line["ok"] = r.ok;
                const std::string out = TrimEnd(r.out);
                if (!out.empty()) {
                    rp::TJson result = ownJson ? rp::ParseJsonText(out) : rp::TJson();
                    line["result"] =
                        result.is_null() ? rp::TJson{{"log", rp::JsonTexts(Lines(out))}} : result;
                }
                if (!r.ok) line["error"] = r.error;
                const std::vector<std::string> warnings = Lines(TrimEnd(r.err));
                if (!warnings.empty() &&
                    !(r.ok == false && warnings.size() == 1 && warnings[0] == r.error))
                    line["warnings"] = rp::JsonTexts(warnings);
                rp::PrintJson(io.out, line);
            } else {
                if (inOut) {
                    for (const std::string& l : Lines(r.out))
                        io.out << t.input << ": " << l << "\n";
                } else if (!reportToFile) {
                    io.out << r.out;
                }
                for (const std::string& l : Lines(TrimEnd(r.err)))
                    if (r.ok || l != r.error) io.err << prefix << t.input << ": " << l << "\n";
                if (!r.ok) io.err << prefix << t.input << ": " << r.error << "\n";
            }
            io.out.flush();
        },
        window);
    if (failed > 0) io.err << prefix << failed << " of " << tasks.size() << " files failed\n";
    status = usage ? 2 : failed > 0 ? 1 : 0;
    return true;
}

}  // namespace rpcli
