/*
 * Describes a loaded profile and a processing step's run as JSON. The two Known overloads turn
 * values that a file did not supply into null, and MetaJson serves both the single blocks and the
 * whole file.
 */
#include "core/json/ProfileJson.h"

#include "core/common/Language.h"
#include "core/formats/Measurement.h"
#include "core/formats/ProfileFormats.h"

namespace rp {

namespace {

// A measured number that is unknown when not positive (a wavelength): null then.
TJson Known(double v) {
    // Zero, negative and NaN values all become null; 1.54 stays 1.54.
    return v > 0 ? TJson(v) : TJson();
}
TJson Known(const std::string& s) {
    return s.empty() ? TJson() : TJson(s);
}

// The metadata by their own names; a name that comes again keeps its first value.
TJson MetaJson(const TMetaList& meta) {
    // Starts as an object so that empty metadata is written as {} and not as null.
    TJson out = TJson::object();
    for (const auto& [key, value] : meta)
        if (!out.contains(key)) out[key] = value;
    return out;
}

}  // namespace

TJson ProfileJson(const TLoadedProfile& p) {
    // The lookup may find no format; the caption then falls back to the format's id.
    const TProfileFormat* f = FindFormat(p.Format);
    const TMeasurement& m = p.Measurement;
    // May be null, in which case the anode text of the measurement is written instead of a table
    // name.
    const TAnodeRec* anode = AnodeOf(m);
    TJson j;
    j["format"] = p.Format;
    j["format_caption"] = f ? Tr(f->Name) : p.Format;
    j["format_text"] = Known(p.FormatDetail);
    j["caption"] = p.Caption;
    // Stored from 0 and written from 1: block 0 appears as 1.
    j["block"] = p.Block + 1;
    j["points"] = p.Count();
    j["blocks"] = TJson::array();
    for (const TBlockInfo& b : p.Blocks)
        j["blocks"].push_back({{"name", b.Name},
                               {"points", b.Points},
                               {"columns", b.Columns},
                               {"column_names", JsonTexts(b.ColumnNames)},
                               {"meta", MetaJson(b.Meta)}});
    j["x_column"] = p.XColumn;
    j["x_name"] = Known(ColumnNameOf(p, p.XColumn));
    j["y_column"] = p.YColumn;
    j["y_name"] = Known(ColumnNameOf(p, p.YColumn));
    // Zero or a negative number stands for no sigma column.
    j["sigma_column"] = p.SigmaColumn > 0 ? TJson(p.SigmaColumn) : TJson();
    // The step is compared with zero and not passed to Known, so a negative step keeps its value.
    j["measurement"] = {{"wavelength", Known(m.Wavelength)},
                        {"wavelength2", Known(m.Wavelength2)},
                        {"ratio", Known(m.Ratio)},
                        {"anode", Known(anode ? anode->Name : m.Anode)},
                        {"step", m.Step != 0 ? TJson(m.Step) : TJson()},
                        {"date", Known(m.Date)},
                        {"sample", Known(m.Sample)}};
    j["meta"] = MetaJson(p.Meta);
    return j;
}

TJson StepJson(int points, const TJson& settings, const std::vector<std::string>& protocol) {
    TJson j = {{"points", points}};
    // A setting named "points" would replace the count above, and one named "protocol_text" would
    // be replaced below.
    for (const auto& [key, value] : settings.items()) j[key] = value;
    j["protocol_text"] = JsonTexts(protocol);
    return j;
}

}  // namespace rp
