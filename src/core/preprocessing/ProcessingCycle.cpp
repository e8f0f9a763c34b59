/*
 * Keeps a data set in three arrays, so that a processing step can be accepted or taken back, and
 * formats the protocol text that goes with it. Open fills all three with the same points, Accept
 * copies the work array into the calc array, and Undo copies it back.
 */
#include "core/preprocessing/ProcessingCycle.h"

#include <iterator>

#include "core/common/Format.h"
#include "core/common/Language.h"

namespace rp {

std::string StepHeader(const std::string& title, const std::string& params,
                       const std::string& separator) {
    return title + separator + params;
}

void AppendStepProtocol(TKV_TextList& protocol, const std::string& header,
                        TKV_TextList& stepLines) {
    // The strings are moved, so stepLines must be a different list from protocol; it ends up
    // empty.
    protocol.push_back(header);
    protocol.insert(protocol.end(), std::make_move_iterator(stepLines.begin()),
                    std::make_move_iterator(stepLines.end()));
    stepLines.clear();
}

TProcessingCycle::TProcessingCycle(TKV_GetXY& source, TKV_GetXY& work, TKV_GetXY& calc)
    : FSource(source), FWork(work), FCalc(calc) {}

std::string SourceRangeLine(const TKV_GetXY& opened, int copyMode, char sep) {
    static const char* const kModes[] = {"весь массив", "выделенный фрагмент",
                                         "в соответствии с графиком"};
    // An unknown mode reads as the whole array, which keeps the index within kModes; the table's
    // order must match the cm constants.
    const int mode = copyMode == cmFragment || copyMode == cmChart ? copyMode : cmWhole;
    const std::string range = Tr(kModes[mode]);
    const int n = opened.Count();
    // An empty array has no end points to quote.
    if (n == 0) return Tr("Диапазон: %1, точек: %2", range, n);
    return Tr("Диапазон: %1, X от %2 до %3, точек: %4", range,
              FormatFixed(opened.GetX(0), 5, 10, sep), FormatFixed(opened.GetX(n - 1), 5, 10, sep),
              n);
}

void TProcessingCycle::Open(TKV_GetXY& array, int copyMode) {
    // The mode applies only here; the other two arrays copy the resulting selection whole.
    CopyByMode(FSource, array, copyMode);
    CopyByMode(FWork, FSource, cmWhole);
    CopyByMode(FCalc, FSource, cmWhole);
    FPending.clear();
}

TKV_TextList TProcessingCycle::Accept() {
    TKV_TextList lines;
    // Swapping hands over the pending lines and leaves FPending empty for the next step.
    lines.swap(FPending);
    CopyByMode(FCalc, FWork, cmWhole);
    return lines;
}

void TProcessingCycle::Undo() {
    CopyByMode(FWork, FCalc, cmWhole);
}

}  // namespace rp
