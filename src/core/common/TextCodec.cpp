/*
 * Converts texts between UTF-8 and Windows-1251 and decides which of the two a run of bytes is.
 * DecodeUtf8 is the base of every check: it accepts or refuses one sequence at a time, and the
 * loops above it advance by the length it returns. Reading tries UTF-8 first and falls back to
 * Windows-1251, which can take whatever bytes come. Writing goes the other way through
 * EncodeText8, which stays with Windows-1251 while the text fits and otherwise changes the
 * caller's encoding to UTF-8.
 */
#include "core/common/TextCodec.h"

#include <cstdint>

namespace rp {

namespace {

// Unicode code points of the bytes 0x80..0xFF of Windows-1251 (0xFFFD: unassigned 0x98).
const char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// Writes the shortest form for the code point; the caller must pass a valid one, as nothing is
// checked here. For U+0410 the two-byte branch gives 0xC0 | 0x10 = 0xD0 and 0x80 | 0x10 = 0x90.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at s[i]; returns its length or 0 when invalid.
int DecodeUtf8(std::string_view s, size_t i, uint32_t& cp) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The leading bits give the length: 110 means two bytes, 1110 three, 11110 four. A
    // continuation byte (10...) or 0xF8 and above gets 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (len == 0 || i + len > s.size()) return 0;
    cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 2) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    static const uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses forms longer than needed (C0 80 would give 0, below the 0x80 required of two bytes),
    // values past U+10FFFF and the UTF-16 surrogates. By now cp has been overwritten, so callers
    // must test the returned length before using it.
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
    uint32_t cp = 0;
    for (size_t i = 0; i < s.size();) {
        int n = DecodeUtf8(s, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string ValidUtf8(std::string_view s) {
    if (IsValidUtf8(s)) return std::string(s);
    std::string out;
    out.reserve(s.size() + 16);
    uint32_t cp = 0;
    for (size_t i = 0; i < s.size();) {
        const int n = DecodeUtf8(s, i, cp);
        if (n == 0) {
            AppendUtf8(out, 0xFFFD);
            // Moves on by one byte only, so a valid sequence right after the bad byte is still
            // found.
            ++i;
        } else {
            out.append(s.substr(i, static_cast<size_t>(n)));
            i += static_cast<size_t>(n);
        }
    }
    return out;
}

std::string Cp1251ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        unsigned char c = static_cast<unsigned char>(ch);
        // The table starts at byte 0x80, hence the subtraction: byte 0xC0 reads entry 64, U+0410.
        AppendUtf8(out, c < 0x80 ? c : kCp1251High[c - 0x80]);
    }
    return out;
}

std::string Utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    uint32_t cp = 0;
    for (size_t i = 0; i < utf8.size();) {
        int n = DecodeUtf8(utf8, i, cp);
        if (n == 0) {  // not UTF-8: keep the byte as it is
            out.push_back(utf8[i]);
            ++i;
            continue;
        }
        i += n;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        char mapped = '?';
        // The reverse lookup is a linear search, and the index found plus 0x80 is the byte: U+0410
        // at entry 64 gives 0xC0.
        for (int k = 0; k < 128; ++k)
            if (kCp1251High[k] == cp) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        out.push_back(mapped);
    }
    return out;
}

std::string DecodeText8(std::string_view bytes) {
    return IsValidUtf8(bytes) ? std::string(bytes) : Cp1251ToUtf8(bytes);
}

TText8Encoding Text8EncodingOf(std::string_view bytes) {
    return IsValidUtf8(bytes) ? TText8Encoding::Utf8 : TText8Encoding::Cp1251;
}

bool FitsCp1251(std::string_view utf8) {
    uint32_t cp = 0;
    for (size_t i = 0; i < utf8.size();) {
        const int n = DecodeUtf8(utf8, i, cp);
        if (n == 0) return false;
        i += static_cast<size_t>(n);
        if (cp < 0x80) continue;
        bool found = false;
        // U+FFFD stands in the table just to mark the unassigned byte 0x98, so it does not count
        // as a character that fits.
        for (int k = 0; k < 128 && !found; ++k) found = kCp1251High[k] == cp && cp != 0xFFFD;
        if (!found) return false;
    }
    return true;
}

std::string EncodeText8(std::string_view utf8, TText8Encoding& encoding) {
    // The fit is tested before converting, because Utf8ToCp1251 would replace foreign characters
    // with '?' and lose them.
    if (encoding == TText8Encoding::Cp1251 && FitsCp1251(utf8)) return Utf8ToCp1251(utf8);
    encoding = TText8Encoding::Utf8;
    return std::string(utf8);
}

}  // namespace rp
