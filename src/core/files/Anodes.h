#pragma once
// The anode table: the X-ray tube anodes with their K-alpha1 and K-alpha2 wavelengths
// (angstrom), and the wavelength lookups by atomic number.
//
// Windows that let the user choose an anode list `Anodes()` in index order (item text Name,
// value Z as decimal text) and read the wavelengths of the chosen Z with GetLalfa1/GetLalfa2.
#include <string>
#include <vector>

namespace rp {

struct TAnodeRec {
    std::string Name;   // element symbol, at most 2 characters
    int Z = 0;          // atomic number
    double Lalfa1 = 0;  // K-alpha1 wavelength
    double Lalfa2 = 0;  // K-alpha2 wavelength
};

// The table for the whole application: Cr, Fe, Co, Ni, Cu, Mo, Ag (filled on first use).
const std::vector<TAnodeRec>& Anodes();

// The entry with this name, compared without regard to case; null when none.
const TAnodeRec* FindAnodeName(const std::string& name);
// "Cr, Fe, Co, Ni, Cu, Mo, Ag": the names of the table, for messages.
std::string AnodeNames();

// Appends an entry (a name longer than 2 characters is cut to 2).
void AddAnode(const std::string& name, int z, double lalfa1, double lalfa2);

// Wavelength of the first entry with this Z; entry 0's value (chromium) when none matches.
double GetLalfa1(int z);
double GetLalfa2(int z);

}  // namespace rp
