/*
 * Answers lookups about profile shapes from one table of rows and creates the function objects
 * those rows describe. A kind code or a text is first resolved to a row by FindShape or
 * FindShapeKey, and the caller then takes texts or the Create pointer from that row.
 * DefineFromShapeTable runs the other way: a function object already made pulls its caption and
 * parameter list out of the row of its kind. Texts are stored untranslated and pass through Tr
 * when they are asked for.
 */
#include "core/model/ShapeTable.h"
#include "core/common/Language.h"
#include "core/common/TextCodec.h"

namespace rp {

namespace {

// Gives every shape class a creator with the same plain function signature, so that a row can hold
// it as a pointer. The class needs a default constructor and must derive from TKV_GetXY_Func.
template <class T>
TKV_GetXY_Func* Make() {
    // The new object belongs to whoever called Create.
    return new T();
}

// Parameters shared by the rows.
const TShapeParam kPosition = {"Position", prPosition, "Положение", 0, 0, pdFree};
const TShapeParam kHeight = {"Multiplier", prHeight, "Интенсив.", 1, 1, pdPositive};
const TShapeParam kWidth = {"Width", prWidth, "Полуширина", 1, 1, pdPositive};
const TShapeParam kLeft = {"Width_Left", prWidthLeft, "Полуширина слева", 1, 1, pdPositive};
const TShapeParam kRight = {"Width_Right", prWidthRight, "Полуширина справа", 1, 1, pdPositive};
// The exponent of a new element is 1.5, of a function just created 1.0.
const TShapeParam kDegree = {"Degree", prWidth, "Показатель", 1, 1.5, pdPositive};
// The Cauchy fraction of a pseudo-Voigt; the division's correction step leaves it alone.
const TShapeParam kMixing = {"Mixing", prNone, "Доля Коши", 0.5, 0.5, pdUnit};

// The order is the parameter index: position 0, height 1, width 2. A shape's additional parameter
// therefore lands at index 3, which DefineFromShapeTable relies on.
std::vector<TShapeParam> Sym() {
    return {kPosition, kHeight, kWidth};
}
// Two widths take indices 2 and 3, which moves an additional parameter to index 4.
std::vector<TShapeParam> Asym() {
    return {kPosition, kHeight, kLeft, kRight};
}
// Works on its own copy of the list and puts the extra parameter last, where DefineFromShapeTable
// reads it with back().
std::vector<TShapeParam> With(std::vector<TShapeParam> v, const TShapeParam& extra) {
    v.push_back(extra);
    return v;
}

// True when `name` is one of the '|'-separated names of `list`.
bool InList(const std::string& name, const char* list) {
    // Bars at both ends let the first and last names match like the middle ones, and only as whole
    // names: "voigt" is not found in "|pseudo_voigt|pseudovoigt|".
    const std::string all = std::string("|") + list + "|";
    return !name.empty() && all.find("|" + name + "|") != std::string::npos;
}

}  // namespace

// The rows are built on the first call and stay unchanged until the program ends, so pointers to
// them can be kept and must not be deleted. Row order shows outside: it is the order of ShapeKeys,
// ShapeNames and ProfileKindCodes.
const std::vector<TShapeEntry>& ShapeTable() {
    // Code 1: the fourth letter of the kind name "Гауcс" is the Latin small c; the caption of
    // code 5 opens with the Latin capital C.
    static const std::vector<TShapeEntry> table = {
        {pkGauss, "gauss", "gauss", "gaussian",
         "Симметричный Гау"
         "c"
         "с",
         "Симметричный Гаусс", "Симметричный Гаусс", "Гаусс", false, true, Sym(),
         &Make<TKV_GetXY_Gauss>},
        {pkKoshi, "koshi", "lorentzian", "cauchy", "Симметричный Коши", "Симметричный Коши",
         "Симметричный Коши", "Коши", false, true, Sym(), &Make<TKV_GetXY_Koshi>},
        {pkKoshi15, "koshi15", "intermediate_lorentzian", "lorentzian15",
         "Симметричный промежуточный Коши", "Симметричный промежуточный Коши",
         "Симметричный промежуточный Коши", "Коши^1.5 (промежуточный)", false, true, Sym(),
         &Make<TKV_GetXY_Koshi15>},
        {pkKoshi2, "koshi2", "modified_lorentzian", "lorentzian2",
         "Симметричный модифицированный Коши", "Симметричный модифицированный Коши",
         "Симметричный модифицированный Коши", "Коши^2 (модифицированный)", false, true, Sym(),
         &Make<TKV_GetXY_Koshi2>},
        {pkPirson, "pearson", "pearson7", "pearson_vii", "Симметричный Пирсон VII",
         "C"
         "имметричный Пирсон VII",
         "Симметричный Пирсон", "Пирсон VII", false, true, With(Sym(), kDegree),
         &Make<TKV_GetXY_Pirson>},
        {pkPVoigt, "pvoigt", "pvoigt", "pseudo_voigt|pseudovoigt", "Симметричный псевдо-Фойгт",
         "Симметричный псевдо-Фойгт", "Симметричный псевдо-Фойгт", "Псевдо-Фойгт", false, true,
         With(Sym(), kMixing), &Make<TKV_GetXY_PVoigt>},
        {pkGauss_A, "gauss_a", "split_gauss", "split_gaussian", "Асимметричный Гаусс",
         "Асимметричный Гаусс", "Асимметричный Гаусс", "Гаусс асимметричный", true, true, Asym(),
         &Make<TKV_GetXY_Gauss_A>},
        {pkKoshi_A, "koshi_a", "split_lorentzian", "lorentzian_a", "Асимметричный Коши",
         "Асимметричный Коши", "Асимметричный Коши", "Коши асимметричный", true, true, Asym(),
         &Make<TKV_GetXY_Koshi_A>},
        {pkKoshi15_A, "koshi15_a", "split_intermediate_lorentzian", "lorentzian15_a",
         "Асимметричный промежуточный Коши", "Асимметричный промежуточный Коши",
         "Асимметричный промежуточный Коши", "Коши^1.5 асимметричный", true, true, Asym(),
         &Make<TKV_GetXY_Koshi15_A>},
        {pkKoshi2_A, "koshi2_a", "split_modified_lorentzian", "lorentzian2_a",
         "Асимметричный модифицированный Коши", "Асимметричный модифицированный Коши",
         "Асимметричный модифицированный Коши", "Коши^2 асимметричный", true, true, Asym(),
         &Make<TKV_GetXY_Koshi2_A>},
        {pkPirson_A, "pearson_a", "split_pearson7", "pearson7_a", "Асимметричный Пирсон VII",
         "Асимметричный Пирсон VII", "Асимметричный Пирсон", "Пирсон VII асимметричный", true, true,
         With(Asym(), kDegree), &Make<TKV_GetXY_Pirson_A>},
        {pkPVoigt_A, "pvoigt_a", "split_pvoigt", "pvoigt_split|split_pseudo_voigt",
         "Асимметричный псевдо-Фойгт", "Асимметричный псевдо-Фойгт", "Асимметричный псевдо-Фойгт",
         "Псевдо-Фойгт асимметричный", true, true, With(Asym(), kMixing),
         &Make<TKV_GetXY_PVoigt_A>},
    };
    return table;
}

const TShapeEntry* FindShape(int kind) {
    for (const TShapeEntry& e : ShapeTable())
        if (e.Kind == kind) return &e;
    return nullptr;
}

const TShapeEntry* FindShapeKey(const std::string& key) {
    // Only the searched text is lowered, so keys, names and aliases in the table have to be
    // written in lower case to be found. "Lorentzian" becomes "lorentzian" and matches the pkKoshi
    // row by its Name. The first matching row wins, so a text should not occur in two rows.
    const std::string k = AsciiLower(key);
    for (const TShapeEntry& e : ShapeTable())
        if (k == e.Key || k == e.Name || InList(k, e.Aliases)) return &e;
    return nullptr;
}

std::string ShapeKeys() {
    std::string s;
    // The bar goes before each key except the first, giving "gauss|koshi|koshi15" and so on with
    // none at the end.
    for (const TShapeEntry& e : ShapeTable()) s += (s.empty() ? "" : "|") + std::string(e.Key);
    return s;
}

std::string ShapeNames() {
    std::string s;
    for (const TShapeEntry& e : ShapeTable()) s += (s.empty() ? "" : "|") + std::string(e.Name);
    return s;
}

std::string ShapeName(const std::string& key) {
    const TShapeEntry* e = FindShapeKey(key);
    // An unknown text comes back with its case as given, not lowered.
    return e ? e->Name : key;
}

// ---- the factory and the kind texts ----

std::string KindName(int code) {
    const TShapeEntry* e = FindShape(code);
    return Tr(e ? e->KindName : "Неизвестный тип данных");
}

// For an unknown code func keeps its value. On success it is overwritten without deleting what it
// pointed to, and the caller owns the new object.
bool CreateProfileFunction(int code, TKV_GetXY_Func*& func) {
    const TShapeEntry* e = FindShape(code);
    if (!e) return false;
    func = e->Create();
    return true;
}

std::unique_ptr<TKV_GetXY_Func> CreateProfileFunction(int code) {
    // Starting from null makes an unknown code yield an empty pointer, since the call below then
    // leaves f alone.
    TKV_GetXY_Func* f = nullptr;
    CreateProfileFunction(code, f);
    return std::unique_ptr<TKV_GetXY_Func>(f);
}

const std::vector<int>& ProfileKindCodes() {
    static const std::vector<int> codes = [] {
        std::vector<int> v;
        for (const TShapeEntry& e : ShapeTable()) v.push_back(e.Kind);
        return v;
    }();
    return codes;
}

void TKV_GetXY_Func::DefineFromShapeTable(int kind, double& extra) {
    const TShapeEntry* e = FindShape(kind);
    // Thrown before any field is set, so a failed call leaves the object as it was.
    if (!e) throw Error(Tr("Неизвестный тип профиля: %1", kind));
    FKind = kind;
    FCaption = Tr(e->Caption);
    SetParamCount(e->ParamCount());
    for (int i = 0; i < e->ParamCount(); ++i)
        DefineParam(i, e->Params[static_cast<size_t>(i)].Name,
                    e->Params[static_cast<size_t>(i)].Role);
    // Beyond position, height and one or two widths there is at most one further parameter, and
    // extra is written only when it exists. Symmetric Pearson has 4 parameters against 3, so extra
    // becomes 1, the Initial value and not the Default 1.5; asymmetric Gauss has 4 against 4, so
    // extra stays untouched.
    if (e->ParamCount() > (e->Asymmetric ? 4 : 3)) extra = e->Params.back().Initial;
}

}  // namespace rp
