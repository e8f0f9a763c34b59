#include "core/preprocessing/ProcessingCycle.h"

#include <iterator>

namespace rp {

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
    CopyByMode(FSource, array, copyMode);
    CopyByMode(FWork, FSource, cmWhole);
    CopyByMode(FCalc, FSource, cmWhole);
    FPending.clear();
}

TKV_TextList TProcessingCycle::Accept() {
    TKV_TextList lines;
    lines.swap(FPending);
    CopyByMode(FCalc, FWork, cmWhole);
    return lines;
}

void TProcessingCycle::Undo() {
    CopyByMode(FWork, FCalc, cmWhole);
}

}  // namespace rp
