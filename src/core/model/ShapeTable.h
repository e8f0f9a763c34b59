#pragma once
// The shape table: one row per kind of profile function, from which the factory, the kind
// texts and every chooser of shapes (the model window's element kinds, the decomposition's
// line shapes, the command-line tool's --shape keys) are made. A row gives the kind code,
// the key, the texts, the parameters in GetParam order (name, role, column title, the value
// a new line gets, the domain a fit keeps it in), whether the shape has analytic
// derivatives, and the constructor. A shape is found by its key or by its names: the name
// of the field that JSON output gives ("lorentzian", "pearson7") and further aliases. What a shape
// reports of its curve (centre, height, full width at half height, area) and its derivatives are
// operations of the function itself (TKV_GetXY_Func::Fwhm, Area, ParamDerivatives).
//
//     for (const rp::TShapeEntry& e : rp::ShapeTable()) combo.add(e.LineText, e.Key);
//     const rp::TShapeEntry* e = rp::FindShapeKey("pvoigt");   // null for an unknown key
//     std::unique_ptr<rp::TKV_GetXY_Func> f = rp::CreateProfileFunction(e->Kind);
#include <string>
#include <vector>

#include "core/model/UKV_GetXY_Func.h"

namespace rp {

// Where a fit keeps a parameter: anywhere, above zero (heights, widths, exponents), within
// 0 … 1 (a mixing fraction), or at or above zero (a mixing a fit lets run past 1; no shape's
// own domain).
enum TParamDomain { pdFree = 0, pdPositive = 1, pdUnit = 2, pdNonNegative = 3 };

struct TShapeParam {
    const char* Name;   // ParamName, e.g. "Width_Left"
    int Role;           // ParamRole (TParamRole)
    const char* Title;  // column title of the decomposition's table
    double Initial;     // the value in a function just created
    double Default;     // the value of a new line or element when none is given
    TParamDomain Domain;
};

struct TShapeEntry {
    int Kind;               // kind code (the "ID" of profile-model files)
    const char* Key;        // "gauss", "koshi_a", …: the key of tables, model files, windows
    const char* Name;       // "gauss", "split_lorentzian", …: the field's name (JSON output)
    const char* Aliases;    // further names, separated by '|' ("gaussian"); may be empty
    const char* KindName;   // KindName text
    const char* Caption;    // Caption of a new function
    const char* ModelText;  // item of the model window's kind chooser
    const char* LineText;   // item of the decomposition's shape chooser
    bool Asymmetric;        // separate left and right widths
    bool Derivatives;       // ParamDerivatives is analytic (cheap)
    std::vector<TShapeParam> Params;
    TKV_GetXY_Func* (*Create)();

    int ParamCount() const { return static_cast<int>(Params.size()); }
};

// Every row, in table order: the symmetric kinds, then their asymmetric forms.
const std::vector<TShapeEntry>& ShapeTable();
// The row of a kind code, or of a key, name or alias (compared without regard to case); null
// when none.
const TShapeEntry* FindShape(int kind);
const TShapeEntry* FindShapeKey(const std::string& key);
// "gauss|koshi|…": the keys, for messages.
std::string ShapeKeys();
// "gauss|lorentzian|…": the field's names, for messages and help.
std::string ShapeNames();
// The field's name of a shape given by key, name or alias; the text itself when unknown.
std::string ShapeName(const std::string& key);

}  // namespace rp
