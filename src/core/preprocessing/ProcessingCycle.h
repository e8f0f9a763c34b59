#pragma once
// The accept/undo cycle of step-by-step processing and the protocol lines of a step.
//
// A processing window keeps three copies of one profile: the source as opened, the accepted
// state and a working state that holds the result of the last step until the user accepts
// or rejects it. Steps always read the accepted state and write the working state, so they
// chain only through acceptance; the protocol lines of the steps wait in a pending list
// until acceptance hands them to the protocol.
//
//     rp::TProcessingCycle cycle(KV_Source, KV_Work, KV_Calc);
//     cycle.Open(array, rp::cmFragment);            // source, working and accepted copies
//     dialog.RunDialog(KV_Calc, KV_Work, cycle.Pending(), header);   // a step
//     for (const std::string& line : cycle.Accept()) memo.append(line);  // accepted
//     cycle.Undo();                                  // or rejected: work := accepted
#include <string>

#include "core/model/UKV_GetXY.h"
#include "core/preprocessing/UKVCalcExp.h"

namespace rp {

// The header line of an accepted step: title, separator, parameters (the background steps
// separate them by two blanks, the others by one).
std::string StepHeader(const std::string& title, const std::string& params,
                       const std::string& separator);

// Appends an accepted step to a protocol list: its header line, then the description lines
// the step wrote while its dialog was open (moved out of `stepLines`, which ends empty).
void AppendStepProtocol(TKV_TextList& protocol, const std::string& header, TKV_TextList& stepLines);

// The protocol line that tells where an opened array came from: the copy mode, the abscissas
// of its first and last point and the number of points, e.g.
// "Диапазон: выделенный фрагмент, X от 38,00000 до 46,00000, точек: 401".
std::string SourceRangeLine(const TKV_GetXY& opened, int copyMode, char sep = ',');

class TProcessingCycle {
  public:
    // The three arrays (not owned) must outlive the cycle.
    TProcessingCycle(TKV_GetXY& source, TKV_GetXY& work, TKV_GetXY& calc);

    // The source is filled from `array` by the copy mode; the working and the accepted states
    // become copies of it; pending lines are dropped.
    void Open(TKV_GetXY& array, int copyMode);

    // The protocol lines of steps run since the last acceptance.
    TKV_TextList& Pending() { return FPending; }
    const TKV_TextList& Pending() const { return FPending; }

    // Acceptance: the accepted state becomes a copy of the working state; returns the pending
    // lines (the list is empty afterwards).
    TKV_TextList Accept();

    // Rejection: the working state becomes a copy of the accepted state. The pending lines
    // stay and reach the protocol with those of the next accepted step.
    void Undo();

  private:
    TKV_GetXY& FSource;
    TKV_GetXY& FWork;
    TKV_GetXY& FCalc;
    TKV_TextList FPending;
};

}  // namespace rp
