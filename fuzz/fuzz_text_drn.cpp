// The line-wise .drn reader (start position, values after START, step and exposure after
// the empty line); what it read must write as .tf1 and read back.
#include "TextHarness.h"
#include "core/files/TextFormats.h"

using namespace rp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpfuzz::CheckTextReader(
        std::string_view(reinterpret_cast<const char*>(data), size),
        [](TKV_GetXY& a, std::string_view b, bool append) { ReadDRN(a, b, append); },
        [](const TKV_GetXY& a) { return FormatTF1(a); },
        [](TKV_GetXY& a, std::string_view b, bool append) { ReadTF1(a, b, append); });
    return 0;
}
