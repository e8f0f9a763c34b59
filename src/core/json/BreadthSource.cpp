/*
 * Turns a saved decomposition into the positions, integral breadths and shape that a
 * Williamson–Hall analysis takes. ReadBreadthSource chooses the reader by file name alone. The
 * JSON reader checks each line and divides area by height itself, while the table reader leaves
 * parsing to the fitting model and takes each breadth from the line's shape.
 */
#include "core/json/BreadthSource.h"

#include <nlohmann/json.hpp>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Language.h"
#include "core/fitting/DecomposeTable.h"
#include "core/fitting/FitModel.h"

namespace rp {

namespace {

// A decomposition's JSON is a few kilobytes per line: a larger file is no such result.
constexpr size_t kMaxFitJsonBytes = size_t(64) << 20;

}  // namespace

bool IsJsonFileName(const std::string& file) {
    // The length test comes first because size() - 5 would wrap round for a shorter name. The
    // comparison is case-sensitive, so "fit.JSON" is read as a table.
    return file.size() >= 5 && file.compare(file.size() - 5, 5, ".json") == 0;
}

TBreadthSource BreadthSourceOfFitJson(const std::string& file, const std::string& shape) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(ReadWholeFile(file, kMaxFitJsonBytes));
    } catch (const nlohmann::json::exception& e) {
        // Only the JSON library's exceptions are reworded here; an error raised by ReadWholeFile
        // passes through unchanged.
        throw Error(Tr("Файл \"%1\" не является JSON: %2", file, e.what()));
    }
    if (!j.is_object() || !j.contains("lines") || !j["lines"].is_array())
        throw Error(Tr("В файле \"%1\" нет массива \"lines\" разложения", file));
    TBreadthSource source;
    // A "shape" that is not a string counts as absent, and the caller's shape is used.
    source.Shape =
        j.contains("shape") && j["shape"].is_string() ? j["shape"].get<std::string>() : shape;
    size_t k = 0;
    for (const auto& l : j["lines"]) {
        // Counted from 1, for the messages only.
        ++k;
        auto number = [&](const char* key) {
            if (!l.is_object() || !l.contains(key) || !l[key].is_number())
                throw Error(Tr("В файле \"%1\" у линии №%2 нет числа \"%3\"", file, k, key));
            return l[key].get<double>();
        };
        const double height = number("height");
        // A zero height would make the breadth below undefined. With area 30 and height 100 the
        // breadth is 0.3.
        if (!(height > 0))
            throw Error(Tr("В файле \"%1\" у линии №%2 интенсивность не положительна", file, k));
        // The width is optional: a missing or null "fwhm" gives 0 and no error. Reading the height
        // has already proved that `l` is an object.
        const double fwhm = l.contains("fwhm") && l["fwhm"].is_number() ? number("fwhm") : 0;
        source.Lines.push_back({number("position"), number("area") / height, fwhm});
    }
    return source;
}

TBreadthSource BreadthSourceOfTable(const std::string& file, const std::string& shape) {
    TBreadthSource source{{}, shape};
    for (const TModelLine& l : ModelFromLineTableFile(file, shape).Lines)
        source.Lines.push_back(BreadthLineOfShape(l.Shape, LineValues(l)));
    return source;
}

TBreadthSource ReadBreadthSource(const std::string& file, const std::string& shape) {
    return IsJsonFileName(file) ? BreadthSourceOfFitJson(file, shape)
                                : BreadthSourceOfTable(file, shape);
}

}  // namespace rp
