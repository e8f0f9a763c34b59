/*
 * Reads the text of phase files into TPhase records and turns these into reflections with their
 * angles. ParsePhases cuts the text into lines and gives the part before the first colon to
 * ParseHead and the part after it to ParseList; the first fault throws, so a caller gets all the
 * phases or none. GeneratePhaseLines then fills in a phase without a list, and PhaseReflections
 * computes the angles of all phases within a range.
 */
#include "core/crystallography/Phases.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <tuple>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Format.h"
#include "core/common/Language.h"

namespace rp {

namespace {

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// "h k l": three integers.
bool ParseHkl(const std::string& text, THkl& r) {
    const std::vector<std::string> w = Words(text);
    long long v[3];
    if (w.size() != 3) return false;
    // The range is tested on the long long values, so the casts to int below cannot overflow; r is
    // written once all three numbers have passed.
    for (int i = 0; i < 3; ++i)
        if (!TryParseInteger(w[size_t(i)], v[i]) || v[i] < -1000 || v[i] > 1000) return false;
    r = {int(v[0]), int(v[1]), int(v[2])};
    return true;
}

// Holds the place of one line as ready text, so that ParseHead and ParseList can report a fault
// without knowing the file or the line number.
class TLineReader {
  public:
    TLineReader(const std::string& source, int line)
        : FWhere(Tr("%1, строка %2: ", source, line)) {}
    [[noreturn]] void Fail(const std::string& what) const { throw Error(FWhere + what); }

  private:
    std::string FWhere;
};

// The head: NAME SYSTEM key=value …  ("a = 4.35" is read as "a=4.35").
void ParseHead(const std::string& head, TPhase& p, const TLineReader& at) {
    // Blanks around "=" go first because Words splits at blanks: "a = 4.35" would otherwise become
    // three words.
    std::string joined;
    for (size_t i = 0; i < head.size(); ++i) {
        if (head[i] == '=') {
            // Takes back the blanks already copied before the "="; the loop further down skips
            // those after it.
            while (!joined.empty() && (joined.back() == ' ' || joined.back() == '\t'))
                joined.pop_back();
            joined += '=';
            while (i + 1 < head.size() && (head[i + 1] == ' ' || head[i + 1] == '\t')) ++i;
        } else {
            joined += head[i];
        }
    }
    const std::vector<std::string> w = Words(joined);
    if (w.size() < 2 || w[0].find('=') != std::string::npos)
        at.Fail(Tr("ожидается «ИМЯ СИСТЕМА a=…», например «SiC cubic a=4.36»"));
    p.Name = w[0];
    // The system has to be known before the parameters are read, since it decides which names are
    // allowed and which slot each one fills.
    if (!FindCrystalSystem(w[1], p.Cell.System))
        at.Fail(
            Tr("неизвестная система «%1» (cubic, tetragonal, hexagonal, orthorhombic, "
               "monoclinic)",
               w[1]));
    bool given[kMaxCellParams] = {};
    for (size_t i = 2; i < w.size(); ++i) {
        const size_t eq = w[i].find('=');
        if (eq == std::string::npos || eq == 0)
            at.Fail(Tr("ожидается ИМЯ=ЗНАЧЕНИЕ вместо «%1»", w[i]));
        const std::string key = w[i].substr(0, eq);
        std::string value = w[i].substr(eq + 1);
        if (key == "absences") {
            if (!FindAbsences(value, p.Absences))
                at.Fail(Tr("неизвестное правило погасаний «%1» (none, I, F, C, hcp)", value));
            continue;
        }
        int j = -1;
        // The slot is the parameter's place in the system's own order: c is slot 1 of a hexagonal
        // cell but slot 2 of an orthorhombic one. Unlike the system's key, the name must match in
        // case.
        for (int k = 0; k < p.Cell.ParamCount(); ++k)
            if (key == CellParamName(p.Cell.System, k)) j = k;
        if (j < 0)
            at.Fail(Tr("параметр «%1» не задаётся для системы %2", key,
                       CrystalSystemKey(p.Cell.System)));
        if (given[j]) at.Fail(Tr("параметр %1 задан дважды", key));
        // The mark is cut off before the number is parsed: "4.35!" gives the value 4.35 and fixed
        // = true.
        const bool fixed = !value.empty() && value.back() == '!';
        if (fixed) value.pop_back();
        double v = 0;
        if (!TryParseNumber(value, v, '.')) {
            // A decimal comma, as a Russian locale writes numbers: the file's numbers take
            // the point (the comma separates its reflections), and the message says so.
            std::string pointed = value;
            std::replace(pointed.begin(), pointed.end(), ',', '.');
            // Both ways end in an error; the second parse just chooses the message. For "4,35" it
            // succeeds with "4.35", which the message then suggests.
            if (pointed != value && TryParseNumber(pointed, v, '.'))
                at.Fail(
                    Tr("значение «%1» параметра %2 не является числом: дробную часть "
                       "отделяет точка (%3)",
                       value, key, pointed));
            at.Fail(Tr("значение «%1» параметра %2 не является числом", value, key));
        }
        p.Cell.Params[j] = v;
        p.Fixed[j] = fixed;
        given[j] = true;
    }
    // Without this check an omitted parameter would keep the default of TCell, and the default a =
    // 1 would pass CellProblem unnoticed.
    for (int j = 0; j < p.Cell.ParamCount(); ++j)
        if (!given[j])
            at.Fail(Tr("для системы %1 нужен параметр %2", CrystalSystemKey(p.Cell.System),
                       CellParamName(p.Cell.System, j)));
    const std::string problem = CellProblem(p.Cell);
    if (!problem.empty()) at.Fail(problem);
}

// Reflections ordered by their indices, for the lookups of a list.
struct THklLess {
    // Compares the indices as written, so 1 1 0 and -1 -1 0 are different keys although their
    // spacings are equal.
    bool operator()(const THkl& a, const THkl& b) const {
        return std::tie(a.H, a.K, a.L) < std::tie(b.H, b.K, b.L);
    }
};

// The list: "h k l, h k l = h k l, …". Each reflection is looked up by its indices, so that a
// list of millions reads in moments.
void ParseList(const std::string& list, TPhase& p, const TLineReader& at) {
    // The list is read in two passes because a line may share with one that comes later, as in "2
    // 0 0 = 1 0 1, 1 0 1".
    std::vector<std::pair<THkl, THkl>> items;  // a line and the line it shares with
    std::vector<bool> shares;
    std::map<THkl, int, THklLess> index;  // a reflection's place in the list
    std::istringstream in(list);
    // A comma at the very end adds no item, while an empty item between two commas is refused.
    for (std::string item; std::getline(in, item, ',');) {
        item = Trim(item);
        if (item.empty()) at.Fail(Tr("пустой элемент в списке отражений"));
        const size_t eq = item.find('=');
        THkl r, with;
        if (!ParseHkl(item.substr(0, eq), r))
            at.Fail(Tr("«%1» не является тройкой целых h k l", Trim(item.substr(0, eq))));
        if (r.H == 0 && r.K == 0 && r.L == 0) at.Fail(Tr("отражение 0 0 0 недопустимо"));
        if (eq != std::string::npos && !ParseHkl(item.substr(eq + 1), with))
            at.Fail(Tr("после «=» ожидается h k l другого отражения фазы"));
        // The stored number is the place in items. The second pass adds one line per item in the
        // same order, so it is also the index in p.Lines that SharedWith needs.
        if (!index.emplace(r, static_cast<int>(items.size())).second)
            at.Fail(Tr("отражение %1 указано дважды", HklText(r)));
        items.push_back({r, with});
        shares.push_back(eq != std::string::npos);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        TPhaseLine line;
        line.Hkl = items[i].first;
        if (shares[i]) {
            // When the lookup fails, SharedWith keeps its default −1, which the next test reports.
            // A partner of 0 0 0 ends there too, as the list cannot hold it.
            if (const auto found = index.find(items[i].second); found != index.end())
                line.SharedWith = found->second;
            if (line.SharedWith < 0)
                at.Fail(Tr("отражения %1 нет в списке фазы", HklText(items[i].second)));
            if (line.SharedWith == static_cast<int>(i))
                at.Fail(Tr("отражение %1 ссылается на себя", HklText(line.Hkl)));
            // Sharing goes one step deep: the line pointed to has widths of its own, so no chain
            // or loop can arise. A line naming itself is caught just before, or it would get this
            // less fitting message.
            if (shares[size_t(line.SharedWith)])
                at.Fail(Tr("отражение %1 само берёт ширину у другого: укажите исходное",
                           HklText(items[i].second)));
        }
        p.Lines.push_back(line);
    }
}

}  // namespace

std::vector<TPhase> ParsePhases(const std::string& text, const std::string& source) {
    std::vector<TPhase> phases;
    std::map<std::string, int> lineOf;  // a phase's name and the line that gave it
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // The comment is cut before anything else is looked for, so a colon or "=" inside it has
        // no effect.
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        line = Trim(line);
        if (line.empty()) continue;
        const TLineReader at(source, number);
        TPhase p;
        p.SourceLine = number;
        const size_t colon = line.find(':');
        // Without a colon the position is npos, and substr then takes the whole line.
        ParseHead(line.substr(0, colon), p, at);
        // A colon with nothing after it counts as no list, and the reflections of the phase are
        // generated.
        if (colon != std::string::npos && !Trim(line.substr(colon + 1)).empty()) {
            p.Listed = true;
            ParseList(line.substr(colon + 1), p, at);
        }
        // emplace leaves an existing entry as it is, so the message names the line that gave the
        // phase first. The name is needed here, before the phase is moved into the result.
        if (const auto [was, fresh] = lineOf.emplace(p.Name, number); !fresh)
            at.Fail(Tr("фаза «%1» уже задана в строке %2", p.Name, was->second));
        phases.push_back(std::move(p));
    }
    if (phases.empty()) throw Error(Tr("%1: в файле нет ни одной фазы", source));
    return phases;
}

std::vector<TPhase> LoadPhases(const std::string& fileName) {
    return ParsePhases(ReadWholeFile(fileName, size_t(1) << 24), fileName);
}

namespace {

// The lines of a phase without a list: its reflections within the range.
std::vector<TPhaseLine> GeneratedLines(const TPhase& phase, double lambda, double from, double to) {
    std::vector<TPhaseLine> lines;
    // The lines keep the ascending 2θ of GenerateReflections, and −1 means that none of them
    // shares its widths.
    for (const THkl& r : GenerateReflections(phase.Cell, lambda, from, to, phase.Absences))
        lines.push_back({r, -1});
    return lines;
}

}  // namespace

void GeneratePhaseLines(TPhase& phase, double lambda, double from, double to) {
    if (phase.Listed) return;
    // Replaces earlier lines, so a call with another range starts afresh. If nothing is found, the
    // phase is left with an empty list when the error is thrown.
    phase.Lines = GeneratedLines(phase, lambda, from, to);
    if (phase.Lines.empty())
        throw Error(Tr("Фаза «%1»: в диапазоне 2θ %2 – %3° нет ни одного отражения", phase.Name,
                       FormatGeneral(from, '.'), FormatGeneral(to, '.')));
}

// The phases come by value: lines generated here go into the copy, and the caller's lists stay as
// they were.
std::vector<TReflection> PhaseReflections(std::vector<TPhase> phases, double lambda, double from,
                                          double to) {
    std::vector<TReflection> out;
    for (size_t ph = 0; ph < phases.size(); ++ph) {
        TPhase& p = phases[ph];
        // Generated anew even if the phase already has lines, so that they follow the cell and
        // range of this call. An empty result is no error here, unlike in GeneratePhaseLines.
        if (!p.Listed) p.Lines = GeneratedLines(p, lambda, from, to);
        for (const TPhaseLine& l : p.Lines) {
            const double t = TwoTheta(p.Cell, l.Hkl, lambda);
            // This is what drops listed reflections outside the range; those for which TwoTheta
            // gives NaN fail the comparisons as well.
            if (t >= from && t <= to) out.push_back({static_cast<int>(ph), l.Hkl, t});
        }
    }
    return out;
}

}  // namespace rp
