/*
 * Turns a finished cell fit into text lines and into two tables, one of the phases' cells and one
 * of the fitted lines. Numbers pass through the shared formatters with the caller's decimal
 * separator, and captions through Tr for the current language. CellReport and CellTable get a
 * parameter's text from the same helper, so a fixed value carries a note instead of an error in
 * both. Nothing is computed again here; values and errors are shown as the fit left them.
 */
#include "core/crystallography/CellReport.h"

#include <cmath>

#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/model/ShapeTable.h"

namespace rp {

namespace {

// The column of a cell parameter in CellTable (a, b, c, β: 2 … 5).
int CellColumn(TCrystalSystem s, int j) {
    // The column is chosen by name because the index alone does not tell which parameter it is:
    // systems with fewer parameters may have c at a different place. A name other than a, b or c
    // goes to the angle's column.
    const std::string name = CellParamName(s, j);
    return name == "a" ? 2 : name == "b" ? 3 : name == "c" ? 4 : 5;
}

std::string ParamText(const TCellParamResult& c, char sep, const std::string& fixedNote) {
    return c.Fixed ? FormatGeneral(c.Value, sep) + " " + fixedNote
                   : ValueWithError(c.Value, c.Sigma, sep);
}

}  // namespace

std::string CrystalSystemText(TCrystalSystem s) {
    switch (s) {
        case csCubic:
            return Tr("кубическая");
        case csTetragonal:
            return Tr("тетрагональная");
        case csHexagonal:
            return Tr("гексагональная");
        case csOrthorhombic:
            return Tr("ромбическая");
        case csMonoclinic:
            return Tr("моноклинная");
    }
    // Reached just for a value outside the enumeration; there is no default case, so compilers can
    // warn when a new system is left out above.
    return "";
}

std::string CellParamsText(const TPhaseResult& p, char sep, const std::string& fixedNote) {
    std::string out;
    // The two-space separator is put before each parameter except the first, which finds the text
    // still empty.
    for (const TCellParamResult& c : p.Params)
        out += (out.empty() ? "" : "  ") + c.Name + " = " + ParamText(c, sep, fixedNote);
    return out;
}

std::vector<std::string> CellReport(const TCellFitResult& r, char sep) {
    std::vector<std::string> out = FitReport(r.Stats, {}, r.Background, r.SigmaBackground, sep);
    for (const TPhaseResult& p : r.Phases)
        out.push_back(p.Name + " (" + CrystalSystemText(p.System) +
                      "): " + CellParamsText(p, sep, Tr("(фикс.)")));
    if (r.ZeroShiftFitted)
        out.push_back(Tr("Сдвиг нуля = %1°", ValueWithError(r.ZeroShift, r.SigmaZeroShift, sep)));
    // The failure comes last and does not suppress the values above it, so a reader must not take
    // their presence as success.
    if (r.Failed()) out.push_back(Tr("Подгонка не удалась: %1", r.Failure));
    return out;
}

TStringGrid CellTable(const TCellFitResult& r, char sep) {
    // Columns come first, then rows: a header, a row per phase and one more for a fitted zero
    // shift, so two phases with a shift make four rows.
    TStringGrid g(6, static_cast<int>(r.Phases.size()) + 1 + (r.ZeroShiftFitted ? 1 : 0));
    g.FixedRows = g.FixedCols = 1;
    const char* header[] = {"Фаза", "Сингония", "a, Å", "b, Å", "c, Å", "β, °"};
    for (int c = 0; c < 6; ++c) g.SetCell(c, 0, Tr(header[c]));
    int row = 1;
    for (const TPhaseResult& p : r.Phases) {
        g.SetCell(0, row, p.Name);
        g.SetCell(1, row, CrystalSystemText(p.System));
        // Columns for parameters that the system does not list are left unset.
        for (size_t j = 0; j < p.Params.size(); ++j)
            g.SetCell(CellColumn(p.System, static_cast<int>(j)), row,
                      ParamText(p.Params[j], sep, Tr("(фикс.)")));
        ++row;
    }
    if (r.ZeroShiftFitted) {
        g.SetCell(0, row, Tr("Сдвиг нуля"));
        // The shift shares the column headed with a length, so the degree sign is added to the
        // value itself.
        g.SetCell(2, row, ValueWithError(r.ZeroShift, r.SigmaZeroShift, sep) + "°");
    }
    return g;
}

TStringGrid CellLinesTable(const TCellFitResult& r, char sep) {
    // The shape's parameters after its first width (a right width, a mixing, an exponent).
    const TShapeEntry* shape = r.Lines.empty() ? nullptr : FindShape(r.Lines.front().Line.Kind);
    std::vector<std::string> header = {Tr("№"),     "Фаза",      "h k l",      "d, Å",
                                       "Положение", "Интенсив.", "Полуширина", "Площадь"};
    // Shape parameters 0, 1 and 2 (position, height, first width) are covered by the fixed
    // columns, so extra ones begin at 3.
    const int first = 3, fixedCols = static_cast<int>(header.size());
    for (int i = first; shape && i < shape->ParamCount(); ++i)
        header.emplace_back(shape->Params[static_cast<size_t>(i)].Title);
    // Translated in one pass, after the shape's titles have joined the list, so those are covered
    // too.
    for (std::string& h : header) h = Tr(h);
    TStringGrid g(static_cast<int>(header.size()), static_cast<int>(r.Lines.size()) + 1);
    g.FixedRows = g.FixedCols = 1;
    for (size_t c = 0; c < header.size(); ++c) g.SetCell(static_cast<int>(c), 0, header[c]);
    for (size_t k = 0; k < r.Lines.size(); ++k) {
        const TCellLine& l = r.Lines[k];
        const TLineResult& v = l.Line;
        const int row = static_cast<int>(k) + 1;
        g.SetCell(0, row, std::to_string(row));
        g.SetCell(1, row, r.Phases.at(static_cast<size_t>(l.Phase)).Name);
        // A line with shared widths also shows the indices of the line it takes them from;
        // SharedWith indexes r.Lines directly.
        g.SetCell(2, row,
                  HklText(l.Hkl) +
                      (l.SharedWith >= 0
                           ? " = " + HklText(r.Lines.at(static_cast<size_t>(l.SharedWith)).Hkl)
                           : std::string()));
        g.SetCell(3, row, FormatFixed(l.Spacing, 5, 12, sep));
        g.SetCell(4, row, ValueWithError(v.Position, v.SigmaPosition, sep));
        g.SetCell(5, row, ValueWithError(v.Height, v.SigmaHeight, sep));
        g.SetCell(6, row, ValueWithError(v.Fwhm, v.SigmaFwhm, sep));
        g.SetCell(7, row, ValueWithError(v.Area, v.SigmaArea, sep));
        for (int c = fixedCols; c < g.ColCount(); ++c) {
            // Maps the column back to the shape parameter: with eight fixed columns, column 8
            // shows parameter 3 and column 9 parameter 4.
            const size_t i = static_cast<size_t>(c - fixedCols + first);
            // A line with fewer parameters than the header leaves the cell blank instead of
            // reading past its list.
            if (i < v.Params.size())
                g.SetCell(c, row, ValueWithError(v.Params[i].Value, v.Params[i].Sigma, sep));
        }
    }
    return g;
}

}  // namespace rp
