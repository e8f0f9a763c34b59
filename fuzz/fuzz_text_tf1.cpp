// The free-format readers of .tf1 and .txt files (caption line, then X Y pairs), with the
// .tf1, .txt and .dat writers on what they read.
//
// Input: one byte choosing the reader, then the file's bytes.
#include "TextHarness.h"
#include "core/files/TextFormats.h"

using namespace rp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpfuzz::Bytes in(data, size);
    const int which = in.Byte() % 2;
    const std::string_view bytes = in.Rest();
    if (which == 0) {
        rpfuzz::CheckTextReader(
            bytes, [](TKV_GetXY& a, std::string_view b, bool append) { ReadTF1(a, b, append); },
            [](const TKV_GetXY& a) { return FormatTF1(a); });
    } else {
        rpfuzz::CheckTextReader(
            bytes,
            [](TKV_GetXY& a, std::string_view b, bool append) {
                ReadTXT(a, b, "/data/run 1.txt", append);
            },
            [](const TKV_GetXY& a) { return FormatTXT(a); });
        TKV_GetXYBuffer a;
        if (rpfuzz::Reported([&] { ReadTXT(a, bytes, "x.txt", false); })) {
            (void)FormatDAT(a);
            (void)FormatTF2(a);
            (void)FormatTF3(a);
        }
    }
    return 0;
}
