#pragma once
// The cell fit's results as texts at the edge: the memo's report and the window's two tables
// (each phase's cell with its errors and the zero shift; every line), numbers with the
// decimal separator `sep`. The fit itself gives numbers (CellFit.h); rounding happens here.
//
//     rp::TCellFitResult r = rp::FitCell(x, y, {}, phases, options);
//     std::vector<std::string> memo = rp::CellReport(r, ',');
//     rp::TStringGrid cells = rp::CellTable(r, ','), lines = rp::CellLinesTable(r, ',');
#include <string>
#include <vector>

#include "core/crystallography/CellFit.h"
#include "core/files/Tf4Table.h"

namespace rp {

// "кубическая", "тетрагональная", "гексагональная", "ромбическая", "моноклинная".
std::string CrystalSystemText(TCrystalSystem s);

// "a = 2.66917 ± 0.00034  c = 4.92434 ± 0.00096": the cell's parameters with their errors,
// a fixed one as its value and `fixedNote` ("a = 4.35 (fixed)").
std::string CellParamsText(const TPhaseResult& p, char sep, const std::string& fixedNote);

// The statistics (FitReport), then "SiC (кубическая): a = 4,3591 ± 0,0012" for each phase,
// the zero shift when it was fitted, and the verdict when the fit failed.
std::vector<std::string> CellReport(const TCellFitResult& r, char sep);

// Row 0 "Фаза", "Сингония", "a, Å", "b, Å", "c, Å", "β, °"; a row per phase with each of its
// parameters in its column as "value ± error" (a fixed one "value (фикс.)"); then the row
// "Сдвиг нуля" with the shift in the column of a when it was fitted.
TStringGrid CellTable(const TCellFitResult& r, char sep);

// Row 0 "№", "Фаза", "h k l", "d, Å", "Положение", "Интенсив.", "Полуширина", "Площадь", then
// the titles of the shape's parameters after its first width; a row per line with values ±
// errors. A line with the widths and shape of another shows "h k l = h' k' l'".
TStringGrid CellLinesTable(const TCellFitResult& r, char sep);

}  // namespace rp
