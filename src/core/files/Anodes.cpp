/*
 * Keeps one table of anode wavelengths for the whole process, built on the first call of Table(),
 * and searches it from the front by name or by Z. An entry appended by AddAnode is therefore seen
 * by later lookups.
 */
#include "core/files/Anodes.h"

#include "core/common/TextCodec.h"

namespace rp {

namespace {

std::vector<TAnodeRec> MakeTable() {
    return {
        {"Cr", 24, 2.28962, 2.29351}, {"Fe", 26, 1.93597, 1.93981}, {"Co", 27, 1.78892, 1.79278},
        {"Ni", 28, 1.65784, 1.66169}, {"Cu", 29, 1.54051, 1.54433}, {"Mo", 42, 0.70926, 0.71354},
        {"Ag", 47, 0.55936, 0.56378},
    };
}

std::vector<TAnodeRec>& Table() {
    static std::vector<TAnodeRec> table = MakeTable();
    return table;
}

}  // namespace

const std::vector<TAnodeRec>& Anodes() {
    return Table();
}

const TAnodeRec* FindAnodeName(const std::string& name) {
    const std::string wanted = AsciiLower(name);
    for (const TAnodeRec& a : Table())
        if (AsciiLower(a.Name) == wanted) return &a;
    return nullptr;
}

std::string AnodeNames() {
    std::string names;
    for (const TAnodeRec& a : Table()) names += (names.empty() ? "" : ", ") + a.Name;
    return names;
}

// Appending can move the table's storage, so a pointer from FindAnodeName must not be held across
// this call. An added entry with Z 29 leaves GetLalfa1(29) at 1.54051, because the first match
// wins.
void AddAnode(const std::string& name, int z, double lalfa1, double lalfa2) {
    Table().push_back({name.substr(0, 2), z, lalfa1, lalfa2});
}

double GetLalfa1(int z) {
    const std::vector<TAnodeRec>& t = Table();
    for (const TAnodeRec& r : t)
        if (r.Z == z) return r.Lalfa1;
    return t.empty() ? 0.0 : t[0].Lalfa1;
}

double GetLalfa2(int z) {
    const std::vector<TAnodeRec>& t = Table();
    for (const TAnodeRec& r : t)
        if (r.Z == z) return r.Lalfa2;
    return t.empty() ? 0.0 : t[0].Lalfa2;
}

}  // namespace rp
