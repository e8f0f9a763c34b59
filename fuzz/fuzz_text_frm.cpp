// The .frm reader (caption, first position, count and step, then the values in free
// format), with the .frm writer on what it read.
#include "TextHarness.h"
#include "core/files/TextFormats.h"

using namespace rp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpfuzz::CheckTextReader(
        std::string_view(reinterpret_cast<const char*>(data), size),
        [](TKV_GetXY& a, std::string_view b, bool append) { ReadFRM(a, b, append); },
        [](const TKV_GetXY& a) { return FormatFRM(a); });
    return 0;
}
