#include "core/fitting/Kvp.h"

#include <algorithm>
#include <climits>
#include <set>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"

namespace rp {

namespace {

// At most this many lines of skipped elements and values are reported.
constexpr size_t kMaxMessages = 20;

std::string ElemSection(long long e) {
    return "ELEM_" + std::to_string(e);
}

std::string Key(const char* name, int p) {
    return std::string(name) + std::to_string(p);
}

// The element index of a section named "ELEM_<decimal>" exactly as the reader names it
// ("ELEM_7", any letter case; not "ELEM_07"), else -1.
long long ElemIndexOf(const std::string& section) {
    const std::string f = TIniFile::FoldName(section);
    // Six characters are the prefix and at least one digit, so `digits` below is never empty.
    if (f.size() < 6 || f.compare(0, 5, "elem_") != 0) return -1;
    const std::string digits = f.substr(5);
    // Any 18-digit number fits a long long, so std::stoll below cannot go out of range.
    if (digits.size() > 18 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    // ReadElement builds the name again from the index, so "ELEM_07" would lead it to the section
    // ELEM_7, a different one.
    if (digits.size() > 1 && digits[0] == '0') return -1;
    return std::stoll(digits);
}

// A field text of the grid: the separator given or the point, and, for a file written under
// other settings, the other of ',' and '.' when the text holds no `sep`.
double ParseGridNumber(const std::string& text, char sep) {
    double v = 0;
    if (TryParseNumber(text, v, sep)) return v;
    const char other = sep == ',' ? '.' : ',';
    // With sep '.', the text "0,1" fails above, holds no '.', and is read as 0.1 on this second
    // try. A text such as "1.234,5" holds `sep`, so it is not reinterpreted and ends in the error
    // below.
    if (text.find(sep) == std::string::npos && TryParseNumber(text, v, other)) return v;
    return ParseNumber(text, sep);  // the standard conversion error
}

class TReportSink {
  public:
    explicit TReportSink(TKvpLoadReport& r) : FReport(r) {}
    ~TReportSink() {
        if (FDropped > 0) FReport.Messages.push_back(Tr("… и ещё сообщений: %1", FDropped));
    }
    void Add(std::string text) {
        if (FReport.Messages.size() < kMaxMessages)
            FReport.Messages.push_back(std::move(text));
        else
            ++FDropped;
    }

  private:
    TKvpLoadReport& FReport;
    long long FDropped = 0;
};

// The missing sections e = from … to (inclusive), reported as one message.
void ReportMissing(TReportSink& sink, TKvpLoadReport& r, long long from, long long to) {
    if (to < from) return;
    r.Skipped += to - from + 1;
    if (from == to)
        sink.Add(Tr("Элемент %1 пропущен: в файле нет его описания", ElemSection(from)));
    else
        sink.Add(Tr("Элементы %1 … %2 пропущены: в файле нет их описаний", ElemSection(from),
                    ElemSection(to)));
}

// One element from its section; false when its kind is unknown.
bool ReadElement(const TIniFile& ini, long long e, TProfileModel& model, char sep,
                 TReportSink& sink) {
    const std::string sec = ElemSection(e);
    const long long kind = ini.ReadInteger(sec, "ID", 0);
    std::unique_ptr<TKV_GetXY_Func> f;
    if (kind >= INT_MIN && kind <= INT_MAX) f = CreateProfileFunction(static_cast<int>(kind));
    if (!f) {
        sink.Add(Tr("Элемент %1 пропущен: неизвестный тип элемента (ID=%2)", sec, kind));
        return false;
    }
    f->SetCaption(ini.ReadString(sec, "Caption", f->Caption()));
    const long long stored = ini.ReadInteger(sec, "Count", f->ParamCount());
    const int n = static_cast<int>(std::clamp<long long>(stored, 0, f->ParamCount()));
    for (int p = 0; p < n; ++p) {
        const std::string nameKey = Key("Param_Name_", p);
        if (ini.ValueExists(sec, nameKey) && ini.ReadString(sec, nameKey, {}) != f->ParamName(p))
            continue;
        const double old = f->GetParam(p);
        const double v = ini.ReadFloat(sec, Key("Param_Var_", p), old, sep);
        try {
            f->SetParam(p, v);
        } catch (const Error&) {
            f->SetParam(p, old);
            sink.Add(Tr("Элемент %1: недопустимое значение параметра %2 (%3) не принято", sec,
                        f->ParamName(p), FormatGeneral(v, sep, 15)));
        }
        f->SetParamStep(p, ini.ReadFloat(sec, Key("Param_Step_", p), f->ParamStep(p), sep));
        const long long mode = ini.ReadInteger(sec, Key("Param_Mode_", p), f->ParamMode(p));
        f->SetParamMode(p, static_cast<int>(std::clamp<long long>(mode, INT_MIN, INT_MAX)));
    }
    model.Append(std::move(f));
    return true;
}

}  // namespace

void WriteKvp(TIniFile& ini, const TProfileModel& model, const TKvpGrid& grid, char sep) {
    ini.WriteInteger("MAIN", "Count", model.Count());
    ini.WriteInteger("PROFILE", "Count", grid.Count);
    ini.WriteString("PROFILE", "X1", grid.X1);
    ini.WriteString("PROFILE", "X2", grid.X2);
    ini.WriteString("PROFILE", "step", grid.Step);
    // Sections are numbered by the element's place in the list, not by the running number shown to
    // the user, so the indices have no gaps after a deletion.
    for (int e = 0; e < model.Count(); ++e) {
        const TKV_GetXY_Func& f = model.Func(e);
        const std::string sec = ElemSection(e);
        ini.WriteString(sec, "Caption", f.Caption());
        ini.WriteInteger(sec, "ID", f.Kind());
        ini.WriteInteger(sec, "Count", f.ParamCount());
        for (int p = 0; p < f.ParamCount(); ++p) {
            ini.WriteString(sec, Key("Param_Name_", p), f.ParamName(p));
            ini.WriteFloat(sec, Key("Param_Var_", p), f.GetParam(p), sep);
            ini.WriteFloat(sec, Key("Param_Step_", p), f.ParamStep(p), sep);
            ini.WriteInteger(sec, Key("Param_Mode_", p), f.ParamMode(p));
        }
    }
}

TKvpLoadReport ReadKvp(const TIniFile& ini, TProfileModel& model, bool append, TKvpGrid& grid,
                       char sep) {
    // Without [MAIN] and its Count nothing says the text is a model (random bytes, another
    // INI file): refused before anything changes.
    const char* missing = !ini.SectionExists("MAIN") ? "нет раздела [MAIN]"
                          : !ini.ValueExists("MAIN", "Count") ? "в разделе [MAIN] нет ключа Count"
                                                              : nullptr;
    if (missing)
        throw Error(Tr(
            "%1 не похож на файл модели профиля (.kvp): %2 (число элементов модели)%3",
            ini.FileName().empty() ? Tr("Текст") : Tr("Файл \"%1\"", ini.FileName()), Tr(missing),
            ini.SectionExists("PROFILE") ? std::string()
                                         : Tr(", нет и раздела [PROFILE] (сетка модели)")));
    TKvpLoadReport r;
    if (!append) {
        model.Clear();
        grid.Count = ini.ReadInteger("PROFILE", "Count", grid.Count);
        grid.X1 = ini.ReadString("PROFILE", "X1", grid.X1);
        grid.X2 = ini.ReadString("PROFILE", "X2", grid.X2);
        grid.Step = ini.ReadString("PROFILE", "step", grid.Step);
    }
    r.Listed = std::max<long long>(0, ini.ReadInteger("MAIN", "Count", 0));

    // The listed sections that exist, in index order; the others are reported as ranges
    // (a huge Count over a short file costs nothing).
    std::set<long long> present;
    for (const std::string& s : ini.ReadSections()) {
        const long long e = ElemIndexOf(s);
        if (e >= 0 && e < r.Listed) present.insert(e);
    }
    {
        TReportSink sink(r);
        long long next = 0;
        for (long long e : present) {
            ReportMissing(sink, r, next, e - 1);
            if (ReadElement(ini, e, model, sep, sink))
                ++r.Loaded;
            else
                ++r.Skipped;
            next = e + 1;
        }
        ReportMissing(sink, r, next, r.Listed - 1);
    }
    return r;
}

void SaveKvp(const std::string& fileName, const TProfileModel& model, const TKvpGrid& grid,
             char sep) {
    TIniFile ini(fileName);
    WriteKvp(ini, model, grid, sep);
    // WriteKvp changes only the object in memory; this call brings it to the file.
    ini.UpdateFile();
}

TKvpLoadReport LoadKvp(const std::string& fileName, TProfileModel& model, bool append,
                       TKvpGrid& grid, char sep) {
    // Opened before ReadKvp clears anything, so a failure here leaves model and grid as they were.
    const TIniFile ini = TIniFile::Open(fileName);
    return ReadKvp(ini, model, append, grid, sep);
}

TModelGrid ParseKvpGrid(const TKvpGrid& grid, char sep) {
    TModelGrid g;
    g.Count = grid.Count;
    if (grid.Count < 1) return g;  // no point is computed, so nothing is read
    g.X1 = ParseGridNumber(grid.X1, sep);
    g.Step = ParseGridNumber(grid.Step, sep);
    return g;
}

}  // namespace rp
