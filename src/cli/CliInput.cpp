/*
 * Takes the shared options of the profile commands out of their arguments and moves profiles
 * between files, standard streams and memory. Options are parsed first into a TProfileInput, which
 * the load and save functions then consult; its format fields matter only for "-". Standard input
 * is first copied to a nameless scratch file, because the readers open paths, and errors that
 * mention this path are reworded before they leave. The remaining helpers turn names of anodes,
 * shapes and methods into table entries or keys, and raise a UsageError for unknown ones.
 */
#include "cli/CliInput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <vector>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/common/TextCodec.h"
#include "core/fitting/FitResult.h"
#include "core/formats/Measurement.h"
#include "core/formats/ProfileFormats.h"
#include "core/model/ShapeTable.h"

namespace rpcli {

namespace {

// Text that is not an integer and a number outside 0 to 99999 end in the same UsageError, which
// quotes the whole option value. 0 passes here, since it is valid for X; the caller rejects it for
// Y.
int Column(const std::string& text, const std::string& all) {
    try {
        long long v = rp::ParseInteger(text);
        if (v >= 0 && v < 100000) return static_cast<int>(v);
    } catch (const rp::Error&) {
    }
    throw UsageError(
        "--columns takes X,Y or X,Y,S (column numbers from 1; X 0 = the point "
        "index), not '" +
        all + "'");
}

// Standard input copied into a file of its own (the readers take files). The copy has no name
// in any folder from the moment it exists (an unnamed O_TMPFILE, or a name removed at once
// where the file system has none), so nothing stays behind however the process ends; the
// readers open it through /proc/self/fd.
class TStdinFile {
  public:
    TStdinFile() {
        const char* base = std::getenv("TMPDIR");
        const std::string dir = base && *base ? base : "/tmp";
        // O_TMPFILE is refused by some file systems, hence the second attempt below with a named
        // file.
        FFd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (FFd < 0) {
            std::string name = dir + "/rprofile-stdin-XXXXXX";
            // mkostemp writes the chosen name into the string itself, so the unlink removes the
            // file really created. The open descriptor keeps the data alive after that.
            FFd = ::mkostemp(name.data(), O_CLOEXEC);
            if (FFd >= 0) ::unlink(name.c_str());
        }
        if (FFd < 0)
            throw rp::Error(
                rp::Tr("Не удалось сохранить стандартный ввод во временный файл в "
                       "папке \"%1\": %2",
                       dir, std::strerror(errno)));
        // Opening this path gives a new file description that starts at offset 0, although Copy
        // leaves FFd at the end of the data. The path works only while FFd is open, so the object
        // must outlive the reading.
        FPath = "/proc/self/fd/" + std::to_string(FFd);
        // A constructor that throws gets no destructor call, so the descriptor has to be closed
        // here.
        try {
            Copy();
        } catch (...) {
            ::close(FFd);
            throw;
        }
    }
    ~TStdinFile() { ::close(FFd); }
    // A copy would close the same descriptor a second time, perhaps after its number had gone to
    // another file.
    TStdinFile(const TStdinFile&) = delete;
    TStdinFile& operator=(const TStdinFile&) = delete;
    const std::string& Path() const { return FPath; }

  private:
    // Standard input past this is refused (an endless stream would fill the folder).
    static constexpr unsigned long long kMaxBytes = 4ULL << 30;

    void Copy() {
        std::vector<char> buf(1 << 16);
        unsigned long long total = 0;
        // The last block is usually short: read then reports failure but gcount is still positive,
        // and without the second test those bytes would be lost. For 70000 bytes the first pass
        // takes 65536 and the second 4464.
        while (std::cin.read(buf.data(), static_cast<std::streamsize>(buf.size())) ||
               std::cin.gcount() > 0) {
            const size_t n = static_cast<size_t>(std::cin.gcount());
            total += n;
            // Checked before the block is written, so the scratch file never grows past the limit.
            if (total > kMaxBytes)
                throw rp::Error("standard input is longer than 4 GiB: such input is not read");
            // write may accept only part of the block, so the loop goes on from the bytes already
            // done; a call interrupted by a signal is repeated.
            for (size_t done = 0; done < n;) {
                const ssize_t w = ::write(FFd, buf.data() + done, n - done);
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0)
                    throw rp::Error(
                        rp::Tr("Не удалось сохранить стандартный ввод во временный "
                               "файл: %1",
                               std::strerror(errno)));
                done += static_cast<size_t>(w);
            }
        }
    }
    int FFd = -1;
    std::string FPath;
};

// Messages name "-" (standard input), not the scratch file.
[[noreturn]] void RethrowAsStdin(const rp::Error& e, const std::string& path) {
    // Each occurrence of the path is replaced, and the search resumes after the inserted "-". The
    // new exception is a plain rp::Error, whatever derived type was caught.
    std::string m = e.what();
    for (size_t at = m.find(path); at != std::string::npos; at = m.find(path, at + 1))
        m.replace(at, path.size(), "-");
    throw rp::Error(m);
}

// "-" has no extension to choose a format by, so an empty format is an error here; `what` says in
// the message which direction lacks it.
std::string NeedFormat(const std::string& format, const char* what, const std::string& list) {
    if (format.empty())
        throw UsageError(std::string("\"-\" ") + what + " needs --format EXT (one of " + list +
                         ")");
    return rp::NormalizeExtension(format);
}

}  // namespace

TProfileInput TakeProfileInput(Args& args) {
    TProfileInput in;
    long long block = args.Integer("block", 1);
    if (block < 1 || block > 1000000) throw UsageError("--block counts from 1");
    // The option counts from 1, the loader's Block from 0: --block 1 gives 0.
    in.Options.Block = static_cast<int>(block - 1);
    std::string columns = args.Value("columns");
    if (!columns.empty()) {
        std::vector<std::string> parts;
        size_t start = 0;
        // Empty pieces are kept, so "2,,3" counts as three parts and its middle one goes to Column
        // as empty text.
        while (true) {
            size_t comma = columns.find(',', start);
            parts.push_back(columns.substr(
                start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (parts.size() < 2 || parts.size() > 3)
            throw UsageError("--columns takes X,Y or X,Y,S, not '" + columns + "'");
        in.Options.Columns.X = Column(parts[0], columns);
        in.Options.Columns.Y = Column(parts[1], columns);
        if (in.Options.Columns.Y == 0) throw UsageError("--columns: Y counts from 1");
        if (parts.size() == 3) in.Options.Columns.Sigma = Column(parts[2], columns);
    }
    // Both formats are stored unchecked; NeedFormat looks at them only when "-" is really read or
    // written.
    in.Format = args.Value("format");
    in.OutFormat = args.Value("out-format");
    return in;
}

std::string ProfileInputHelp() {
    // Every command's usage holds it: made once per process.
    static const std::string text =
        "Profiles are read by their extension: " + rp::ReadableExtensionsText() +
        "\n(rprofile-cli formats lists them) and written by the extension of OUT: " +
        rp::WritableExtensionsText() +
        "\n(any other extension writes text format 1).\n"
        "  --block N       the block (scan) N of a file with several, from 1 (see info)\n"
        "  --columns X,Y[,S]  the columns of X, Y and the standard deviations, from 1\n"
        "                  (X 0 takes the point index)\n"
        "  --format EXT    the format of \"-\": standard input or standard output\n"
        "  --out-format EXT  the format of \"-\" as output when it differs from --format";
    return text;
}

rp::TLoadedProfile LoadProfileData(const std::string& file, const TProfileInput& in) {
    // A named file is read by its own extension: --format names the format of "-" only.
    if (!IsStdStream(file)) return rp::LoadProfileFile(file, in.Options);
    // The format is demanded before the scratch file is made, so a missing --format is reported
    // without waiting for any input.
    const std::string ext = NeedFormat(in.Format, "as input", rp::ReadableExtensionsText());
    // Declared outside the try block because the handler still needs its path.
    TStdinFile scratch;
    try {
        rp::TLoadedProfile p = rp::LoadProfileFile(scratch.Path(), in.Options, ext);
        // A caption equal to the base name of the scratch path is just a descriptor number such as
        // "3", so a readable word replaces it.
        if (p.Caption == rp::BaseNameWithoutExtension(scratch.Path())) p.Caption = "stdin";
        return p;
    } catch (const rp::Error& e) {
        RethrowAsStdin(e, scratch.Path());
    }
}

void LoadProfile(rp::TKV_GetXY& xy, const std::string& file, const TProfileInput& in) {
    rp::PutIntoArray(xy, LoadProfileData(file, in));
}

std::vector<std::string> ReadFileList(const std::string& path) {
    std::vector<std::string> names;
    std::istringstream in(rp::ReadWholeFile(path, size_t(1) << 30));
    for (std::string line; std::getline(in, line);) {
        // getline leaves the CR of a CRLF line end in place. It is removed before the test for
        // emptiness, so a blank CRLF line is skipped too; spaces stay part of the name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) names.push_back(line);
    }
    return names;
}

void SaveProfile(const rp::TKV_GetXY& xy, const std::string& file, const TProfileInput& in,
                 std::ostream& out) {
    SaveProfile(xy, {}, file, in, out);
}

void SaveProfile(const rp::TKV_GetXY& xy, const std::vector<double>& sigma, const std::string& file,
                 const TProfileInput& in, std::ostream& out) {
    if (!IsStdStream(file)) {
        rp::SaveByExtension(xy, file, sigma);
        return;
    }
    const std::string ext = NeedFormat(in.OutFormat.empty() ? in.Format : in.OutFormat, "as output",
                                       rp::WritableExtensionsText());
    // The bytes are complete before the first is written, so an error in formatting leaves the
    // output without a partial profile.
    const std::string bytes = rp::FormatBytesByExtension(xy, ext, sigma);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Without the flush, a failure to write buffered bytes could show up only after the check
    // below.
    out.flush();
    if (!out) throw rp::Error("cannot write standard output");
}

const rp::TAnodeRec& FindAnode(const std::string& name) {
    if (const rp::TAnodeRec* a = rp::FindAnodeName(name)) return *a;
    throw UsageError("unknown anode '" + name + "' (known: " + rp::AnodeNames() + ")");
}

// A given name wins over the wavelength, and an unknown one is an error instead of falling back to
// the file's anode.
const rp::TAnodeRec& NamedOrFileAnode(const std::string& name, double wavelength) {
    return name.empty() ? rp::AnodeOrCopper(wavelength) : FindAnode(name);
}

std::string TakeShape(Args& args, const std::string& name, const std::string& fallback) {
    const std::string text = args.Value(name, fallback);
    // Empty text means "no shape" only where the command has no default; otherwise it goes to the
    // lookup like any other. The fallback is looked up too, so it must be a name or key of the
    // table.
    if (text.empty() && fallback.empty()) return "";
    const rp::TShapeEntry* e = rp::FindShapeKey(text);
    if (!e)
        throw UsageError("unknown --" + name + " '" + text + "' (" + rp::ShapeNames() +
                         "; or the keys " + rp::ShapeKeys() + ")");
    return e->Key;
}

void TakeSearchSteps(Args& args, double& minStep, double& startStep, double& error) {
    minStep = args.Number("min-step", minStep);
    startStep = args.Number("start-step", startStep);
    error = args.Number("error", error);
    // The comparisons are negated so that NaN, for which each comparison is false, is rejected as
    // well. The caller's values are already overwritten when an error is raised.
    if (!(startStep > 0)) throw UsageError("--start-step must be positive");
    if (!(minStep >= 0)) throw UsageError("--min-step must not be negative");
    if (!(error >= 0)) throw UsageError("--error must not be negative");
}

std::string TakeMethod(Args& args, const std::string& fallback,
                       const std::vector<std::string>& offered) {
    const std::string text = args.Value("method", fallback);
    // The name is turned into its key before the comparison, so `offered` must hold keys, not
    // names. The fallback is checked the same way and has to be among them.
    std::string key = rp::MethodKey(text);
    for (const std::string& k : offered)
        if (k == key) return key;
    throw UsageError("unknown --method '" + text + "' (" + MethodNames(offered) + ")");
}

std::string MethodNames(const std::vector<std::string>& keys) {
    std::string names;
    for (const std::string& k : keys) names += (names.empty() ? "" : "|") + rp::MethodName(k);
    return names;
}

std::string Num(double v) {
    return rp::FormatGeneral(v, '.', 12);
}

}  // namespace rpcli
