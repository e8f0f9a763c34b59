#pragma once
// The lines a Williamson–Hall analysis takes from a decomposition, with the shape they were
// fitted with: its result table (.tf4, the shape given) or its JSON (the object of
// rprofile-cli decompose --json, whose own "shape" wins over the one given).
//
//     rp::TBreadthSource s = rp::ReadBreadthSource("fit.json", "pvoigt");
//     rp::WilliamsonHall(s.Lines, lambda, {rp::InstrumentRuleOfShape(s.Shape), standard});
#include <string>
#include <vector>

#include "core/peaks/WilliamsonHall.h"

namespace rp {

struct TBreadthSource {
    std::vector<TBreadthLine> Lines;
    std::string Shape;  // a shape key or name, as InstrumentRuleOfShape takes it
};

// True for a name ending in ".json": such a file is read as a decomposition's JSON.
bool IsJsonFileName(const std::string& file);

// A decomposition's JSON, {"shape": …, "lines": [{"position", "height", "area", "fwhm"}, …]}:
// each line's integral breadth is its area over its height. Raises rp::Error naming the file
// and the line when the file is no such object; files over 64 MB are refused unread.
TBreadthSource BreadthSourceOfFitJson(const std::string& file, const std::string& shape);

// A decomposition's result table of `shape` (per line its position, intensity, the widths and
// the shape's own parameters), the breadths from the shape.
TBreadthSource BreadthSourceOfTable(const std::string& file, const std::string& shape);

// Either of the two, by the file's extension.
TBreadthSource ReadBreadthSource(const std::string& file, const std::string& shape);

}  // namespace rp
