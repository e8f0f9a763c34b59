#pragma once
// Phase files: the crystal phases of a pattern, one a line, for a fit whose line positions
// follow from the cells.
//
//     # SiC and Zn of a sample            (from # to the end of a line: a comment)
//     SiC cubic a=4.35 : 1 1 1, 2 2 0, 3 1 1
//     Zn hexagonal a=2.67 c=4.924 : 0 0 2, 1 0 0, 1 0 1, 2 0 0 = 1 0 1, 2 0 1
//     Fe cubic a=2.87 absences=I          (no list: the reflections within the fitted range)
//
// A line is NAME SYSTEM and the cell's parameters as NAME=VALUE (the system's own: a; a c;
// a c; a b c; a b c beta, beta in degrees), then optionally absences=none|I|F|C|hcp (the rule
// of the generated reflections, see Lattice.h), then optionally a colon and the reflections
// as "h k l" separated by commas. "h k l = h' k' l'" gives a line the widths and shape of
// the line h' k' l' of the same phase. A value ending in "!" is held fixed (a=4.35!).
// Names are unique words. Every fault is an rp::Error in Russian naming the file and line.
#include <string>
#include <vector>

#include "core/crystallography/Lattice.h"

namespace rp {

struct TPhaseLine {
    THkl Hkl;
    int SharedWith = -1;  // index of the line of the phase whose widths and shape it takes
};

struct TPhase {
    std::string Name;
    TCell Cell;
    bool Fixed[kMaxCellParams] = {};  // parameters held at their values
    TAbsences Absences = abNone;
    bool Listed = false;  // the file lists the reflections (else they are generated)
    std::vector<TPhaseLine> Lines;
    int SourceLine = 0;  // the line of the file
};

// Reads the text of a phase file; `source` names it in the messages ("phases.txt, строка 3:
// …"). A file without a phase is refused.
std::vector<TPhase> ParsePhases(const std::string& text, const std::string& source);
std::vector<TPhase> LoadPhases(const std::string& fileName);

// The reflections of a phase without a list, within from <= 2θ <= to for the wavelength
// (Lattice.h GenerateReflections); a listed phase keeps its list. Raises rp::Error when a
// generated phase has no reflection in the range.
void GeneratePhaseLines(TPhase& phase, double lambda, double from, double to);

// A reflection of a phase (its index in the list of phases) at the angle 2θ.
struct TReflection {
    int Phase = 0;
    THkl Hkl;
    double TwoTheta = 0;
};
// The reflections of the phases at their cells within from <= 2θ <= to, phase after phase:
// a phase without a list generated as GeneratePhaseLines does (a phase with none in the range
// has none here), listed ones outside the range left out.
std::vector<TReflection> PhaseReflections(std::vector<TPhase> phases, double lambda, double from,
                                          double to);

}  // namespace rp
