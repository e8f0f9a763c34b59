#include "cli/CliInput.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Format.h"
#include "core/files/TextFormats.h"

namespace rpcli {

void LoadProfile(rp::TKV_GetXY& xy, const std::string& file, TDatFiles dat) {
    if (dat == kDatIsText && rp::LowerExtension(file) == ".dat") {
        std::string bytes = rp::ReadWholeFile(file);
        for (char& c : bytes)
            if (c == ';') c = ' ';
        rp::ReadTXT(xy, bytes, file);
    } else if (rp::HasReaderForExtension(file)) {
        rp::LoadByExtension(xy, file);
    } else {
        throw rp::Error("no reader for the extension of " + file +
                        (dat == kDatIsText ? " (readable: .txt .dat .tf1 .tx5 .frm .drn .da3 .s2d)"
                                           : " (readable: .txt .tf1 .tx5 .frm .drn .da3 .s2d)"));
    }
    if (xy.Count() == 0) throw rp::Error(file + ": the file holds no points");
}

const rp::TAnodeRec& FindAnode(const std::string& name) {
    auto lower = [](std::string s) {
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::string known;
    for (const rp::TAnodeRec& a : rp::Anodes()) {
        if (lower(a.Name) == lower(name)) return a;
        known += (known.empty() ? "" : ", ") + a.Name;
    }
    throw rp::Error("unknown anode '" + name + "' (known: " + known + ")");
}

std::string Num(double v) {
    return rp::FormatGeneral(v, '.', 12);
}

std::string JsonNum(double v) {
    return std::isfinite(v) ? Num(v) : "null";
}

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

}  // namespace rpcli
