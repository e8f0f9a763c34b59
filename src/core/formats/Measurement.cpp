/*
 * Turns the key and value metadata of a profile file into one measurement record and fits
 * wavelengths to the anode table. MeasurementOf tries a list of keys for each quantity, takes the
 * first usable value and fills some gaps from the points' step and the table. The remaining
 * functions work on its results: AnodeOfWavelength does the matching, and the functions that
 * choose a Kα1/Kα2 pair build on it. Throughout, a wavelength, ratio or step of 0 means "not
 * given".
 */
#include "core/formats/Measurement.h"

#include <cctype>
#include <cmath>

#include "core/files/NumberScan.h"

namespace rp {

namespace {

// The value without blanks and the quotes some formats put around texts.
std::string Clean(std::string v) {
    while (!v.empty() && static_cast<unsigned char>(v.front()) <= ' ') v.erase(0, 1);
    while (!v.empty() && static_cast<unsigned char>(v.back()) <= ' ') v.pop_back();
    // One matching pair of quotes is removed, and blanks inside it stay. A lone quote character is
    // shorter than 2 and is kept.
    if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

// The order of the keys is their priority; a value that is empty after cleaning gives way to the
// next key.
std::string First(const TMetaList& meta, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        std::string v = Clean(MetaValue(meta, k));
        if (!v.empty()) return v;
    }
    return {};
}

// The number a value begins with; 0 when none.
double Leading(const std::string& v) {
    double out = 0;
    const char* p = v.data();
    // The empty text is tested first, so ScanNumber is not called on an empty range.
    return v.empty() || !ScanNumber(p, p + v.size(), out) ? 0 : out;
}

double FirstNumber(const TMetaList& meta, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        double v = Leading(Clean(MetaValue(meta, k)));
        // Zero, negative and non-finite values count as missing, which lets the next key supply
        // the number and keeps 0 free as the "none" result.
        if (v > 0 && std::isfinite(v)) return v;
    }
    return 0;
}

// "Cu", "CU", "Cu K\a", "copper" -> "Cu" when the table knows it; else the text as given.
std::string AnodeName(const std::string& text) {
    if (text.size() >= 2) {
        for (const TAnodeRec& a : Anodes()) {
            // The third character must not be a letter: "CU K" passes for Cu, while "copper" does
            // not pass for Co. One-letter table names are not matched here, so such a text is
            // returned unchanged.
            bool same = a.Name.size() == 2 &&
                        std::tolower(static_cast<unsigned char>(text[0])) ==
                            std::tolower(static_cast<unsigned char>(a.Name[0])) &&
                        std::tolower(static_cast<unsigned char>(text[1])) ==
                            std::tolower(static_cast<unsigned char>(a.Name[1])) &&
                        (text.size() == 2 || !std::isalpha(static_cast<unsigned char>(text[2])));
            if (same) return a.Name;
        }
    }
    return text;
}

// Compares exactly, which suffices for names that AnodeName has already put into the table's
// spelling.
const TAnodeRec* AnodeByName(const std::string& name) {
    for (const TAnodeRec& a : Anodes())
        if (a.Name == name) return &a;
    return nullptr;
}

}  // namespace

TMeasurement MeasurementOf(const TMetaList& meta, double step) {
    TMeasurement m;
    m.Wavelength =
        FirstNumber(meta, {"USED_LAMBDA", "ALPHA1", "LAMDA1", "K_ALPHA1", "WL1", "kAlpha1",
                           "diffrn_radiation_wavelength", "LabdaAlpha1", "LambdaAlpha1",
                           "wavelength", "WAVE_LENGTH1", "HW_XG_WAVE_LENGTH_ALPHA1"});
    m.Wavelength2 =
        FirstNumber(meta, {"ALPHA2", "LAMDA2", "K_ALPHA2", "WL2", "kAlpha2", "LabdaAlpha2",
                           "LambdaAlpha2", "WAVE_LENGTH2", "HW_XG_WAVE_LENGTH_ALPHA2"});
    m.Ratio = FirstNumber(meta, {"ratioKAlpha2KAlpha1", "ALPHA_RATIO"});
    // For example 0.5 is kept, while a ratio written as 50 becomes 0.
    if (!(m.Ratio > 0 && m.Ratio <= 1)) m.Ratio = 0;  // no intensity ratio of Kα2 to Kα1
    m.Anode = AnodeName(
        First(meta, {"ANODE_MATERIAL", "CEMICAL SYMBOL FOR TUBE ANODE", "ANODE",
                     "tube anode material", "anodeMaterial", "diffrn_source_target",
                     "diffrn_radiation_type", "AnodeMaterial", "TARGET", "HW_XG_TARGET_NAME"}));
    m.Step = FirstNumber(meta, {"STEP_SIZE", "STEPSIZE", "STEP", "ScanStepSize", "MEAS_SCAN_STEP"});
    if (m.Step == 0) m.Step = step;
    std::string date =
        First(meta, {"MEASURE_DATE", "DATE_TIME_MEASURE", "DATEMEASURED", "date and time",
                     "startTimeStamp", "Acquisition Date", "pd_meas_datetime_initiated", "date",
                     "DATE", "MEAS_SCAN_START_TIME"});
    std::string time = First(meta, {"MEASURE_TIME", "TIMEMEASURED"});
    // Some formats give the date and the time under separate keys; the time is then appended after
    // a blank.
    m.Date = time.empty() ? date : date + " " + time;
    m.Sample = First(
        meta, {"SAMPLE_ID", "SampleID", "SAMPLE_NAME", "SAMPLE", "sample identification",
               "SampleIdent", "sample id", "sample", "pd_spec_id", "FILE_SAMPLE", "description"});
    // A file that names its anode but gives no wavelength uses the anode's lines.
    if (m.Wavelength == 0)
        if (const TAnodeRec* a = AnodeByName(m.Anode)) {
            m.Wavelength = a->Lalfa1;
            // A Kα2 wavelength given by the file is kept even when Kα1 comes from the table.
            if (m.Wavelength2 == 0) m.Wavelength2 = a->Lalfa2;
        }
    return m;
}

const TAnodeRec* AnodeOfWavelength(double wavelength) {
    // Written as a negation so that NaN is refused together with zero and negative values.
    if (!(wavelength > 0)) return nullptr;
    // Keeps the nearest line inside the tolerance; on equal distances the earlier table row stays.
    // Against a line at 1.5406, a wavelength of 1.5418 fits (0.0012 away) and 1.5440 does not
    // (0.0034).
    const TAnodeRec* best = nullptr;
    for (const TAnodeRec& a : Anodes())
        if (std::fabs(a.Lalfa1 - wavelength) < 0.002 &&
            (!best || std::fabs(a.Lalfa1 - wavelength) < std::fabs(best->Lalfa1 - wavelength)))
            best = &a;
    return best;
}

const TAnodeRec& AnodeOrCopper(double wavelength) {
    if (const TAnodeRec* a = AnodeOfWavelength(wavelength)) return *a;
    // The result is dereferenced without a test, so the table must keep an entry named Cu.
    return *FindAnodeName("Cu");
}

TKalphaPair KalphaPairOf(double wavelength, double wavelength2) {
    TKalphaPair p;
    p.Anode = AnodeOfWavelength(wavelength);
    // With 1.5406 and 1.5444 the upper limit is 1.556006, so the file's pair is taken. A missing
    // second wavelength (0) fails the middle test and leads to the table.
    if (wavelength > 0 && wavelength2 > wavelength && wavelength2 < 1.01 * wavelength) {
        p.Lalfa1 = wavelength;
        p.Lalfa2 = wavelength2;
        p.FromFile = true;
    } else if (p.Anode) {
        p.Lalfa1 = p.Anode->Lalfa1;
        p.Lalfa2 = p.Anode->Lalfa2;
    }
    return p;
}

TKalphaPair DoubletPair(const TAnodeRec* named, double wavelength, double wavelength2) {
    const TKalphaPair own = KalphaPairOf(wavelength, wavelength2);
    // A named anode outranks the file's pair. The anode found for the file's Kα1 is dropped here,
    // since the lines were not taken from it.
    if (!named && own.FromFile) return {own.Lalfa1, own.Lalfa2, nullptr, true};
    const TAnodeRec& a = named ? *named : AnodeOrCopper(wavelength);
    return {GetLalfa1(a.Z), GetLalfa2(a.Z), &a, false};
}

const TAnodeRec* AnodeOf(const TMeasurement& m) {
    // A name the table does not hold is no obstacle: the wavelength is tried next.
    if (const TAnodeRec* a = AnodeByName(m.Anode)) return a;
    return AnodeOfWavelength(m.Wavelength);
}

}  // namespace rp
