#include "core/preprocessing/ProcessingCycle.h"

#include <iterator>

#include "core/preprocessing/ArrayIO.h"

namespace rp {

void FillByCopyMode(TKV_GetXY& dest, TKV_GetXY& src, int copyMode) {
    if (SameStorage(dest, src)) return;
    dest.Clear();
    switch (copyMode) {
        case cmFragment:
            dest.AddFragment(src);
            break;
        case cmChart:
            dest.AddChartRange(src);
            break;
        default:
            dest.AddAll(src);
            break;
    }
}

void ReplaceByCopy(TKV_GetXY& dest, TKV_GetXY& src) {
    if (SameStorage(dest, src)) return;
    dest.Clear();
    dest.AddAll(src);
}

std::string StepHeader(const std::string& title, const std::string& params,
                       const std::string& separator) {
    return title + separator + params;
}

void AppendStepProtocol(TKV_TextList& protocol, const std::string& header,
                        TKV_TextList& stepLines) {
    protocol.push_back(header);
    protocol.insert(protocol.end(), std::make_move_iterator(stepLines.begin()),
                    std::make_move_iterator(stepLines.end()));
    stepLines.clear();
}

TProcessingCycle::TProcessingCycle(TKV_GetXY& source, TKV_GetXY& work, TKV_GetXY& calc)
    : FSource(source), FWork(work), FCalc(calc) {}

void TProcessingCycle::Open(TKV_GetXY& array, int copyMode) {
    FillByCopyMode(FSource, array, copyMode);
    ReplaceByCopy(FWork, FSource);
    ReplaceByCopy(FCalc, FSource);
    FPending.clear();
}

TKV_TextList TProcessingCycle::Accept() {
    TKV_TextList lines;
    lines.swap(FPending);
    ReplaceByCopy(FCalc, FWork);
    return lines;
}

void TProcessingCycle::Undo() {
    ReplaceByCopy(FWork, FCalc);
}

}  // namespace rp
