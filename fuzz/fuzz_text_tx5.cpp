// The .tx5 reader (caption, a skipped line, the count, the first position, the step, a
// skipped line, then one value per line), with the .tx5 writer on what it read.
#include "TextHarness.h"
#include "core/files/TextFormats.h"

using namespace rp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpfuzz::CheckTextReader(
        std::string_view(reinterpret_cast<const char*>(data), size),
        [](TKV_GetXY& a, std::string_view b, bool append) { ReadTX5(a, b, append); },
        [](const TKV_GetXY& a) { return FormatTX5(a); });
    return 0;
}
