#pragma once
// The batch runner: one command over many input files on a pool of threads.
//
//     rprofile-cli smooth --width 7 --out smoothed/ a.txt b.txt c.txt -j 4
//     rprofile-cli decompose --table t.tf4 --json --out 'fits/{name}.json' *.txt
//
// A command whose CliBatch kind is not kNone runs as a batch when its arguments hold --out,
// -j or --jobs, or (for a report command) more than one input. Each file is one run of the
// command with its own arguments (the options, the leading arguments, the input and, for
// IN OUT commands, its output) and its own output and error streams; the results come out in
// the order of the inputs. A file that fails is reported and the others go on; the status is
// 1 when any failed.
//
// --out DIR    an IN OUT command writes DIR/<input's file name>; a report command writes its
//              report to DIR/<input's stem>.<command>.txt (.json when it prints JSON), so a
//              report never takes the name of a profile beside it. DIR is created.
// --out TEMPLATE  a name with {name} (the input's stem), {ext} (its extension with the dot),
//              {dir} (its folder), {index} (its place in the list from 0) or {index:W}
//              (zero-padded to W digits). The same placeholders expand in option values
//              (e.g. decompose's --model 'fit/{name}.model.txt').
// Every file the runs would write (their outputs and the files their output options name,
// Args::OutputFile) is checked before any is touched: one that is also read (an input, a
// leading argument, a file another option names) or that two writes would share is refused
// like the other errors of the arguments.
// -j N, --jobs N  worker threads (default and 0: every core).
// --json       one JSON line per file: index, input, output, ok, then result or error.
#include <string>
#include <vector>

#include "cli/CliRegistry.h"

namespace rpcli {

// Runs `command` as a batch when `args` ask for one and sets `status`; returns false for a
// single run (which the caller then makes itself), having checked the files its output
// options name as a batch checks them (none may be a file it reads, no two the same; an IN
// OUT command's OUT may be its IN, and a file updated in place, Args::UpdatedFile, a leading
// argument: divide --save MODEL.kvp). Errors of the arguments themselves (an unknown option, a
// bad -j, two inputs with one output) are an rp::Error before any file is touched.
bool RunBatchIfAsked(const CliCommand& command, const std::vector<std::string>& args,
                     CliContext& io, int& status);

// A file a command writes and the option that names it.
struct TOutputFile {
    std::string file, option;
};
// The files written by a command that is one run over many inputs (fit-series), checked as a
// batch checks its runs' writes before any is touched: none may be one of `reads` (the
// patterns, the tables and files it reads), no two the same. A UsageError names them; `run`
// names the run in the message on two writes to one file.
void CheckOutputFiles(const std::vector<std::string>& reads, const std::vector<TOutputFile>& writes,
                      const std::string& run);

// Takes -j N, -jN, --jobs N or --jobs=N out of `args` and returns the number of threads
// (every core when absent or 0); rp::Error for a value that is not a count.
unsigned TakeJobs(std::vector<std::string>& args);

// The paragraph on many files that `--help` adds to the usage of a command of this kind.
std::string BatchHelp(const CliCommand& command);

// The name `pattern` gives for input `input` at place `index` (see {name} ... above); an
// unknown placeholder or an unclosed brace is an rp::Error.
std::string ExpandTemplate(const std::string& pattern, const std::string& input, size_t index);

}  // namespace rpcli
