/*
 * Holds the rules of the image window that need no window: its item lists and command table, what
 * a mouse press on the picture does, and how a file name gets its extension. A press changes the
 * settings passed in and reports what it did, so the caller knows what to update or whether to
 * start dragging. The remaining functions compute their result from their arguments alone.
 */
#include "core/digitizing/ImageWindowRules.h"

#include <algorithm>
#include <cstdlib>

namespace rp {

const std::vector<std::string>& graphwin::RangeItems() {
    // The order has to follow TDigitizeRange, since the item index is what `rgd` stores: item 1 is
    // drFromLeft.
    static const std::vector<std::string> items = {"Вся линия", "От левой границы",
                                                   "До правой границы", "[Лево, Право]"};
    return items;
}

const std::vector<std::string>& graphwin::AltPickItems() {
    // Same order as TReferencePick, whose values `RGM` holds: item 2 is rpTop.
    static const std::vector<std::string> items = {"Лево", "Право", "Верх", "Низ"};
    return items;
}

const std::vector<std::string>& graphwin::GraphMenuItems() {
    static const std::vector<std::string> items = {"Удаление точек", "Сглаживание",
                                                   "Отделение фона"};
    return items;
}

const std::vector<TGraphWinCommand>& GraphWinCommands() {
    static const std::vector<TGraphWinCommand> commands = {
        {"ANewPicture", "&Новая", "Новая картинка", ""},
        {"AOpenPicture", "&Открыть..", "Открыть картинку", ""},
        {"ASavePicture", "&Записать", "Записать картинку", ""},
        {"ASaveAsPicture", "Записать &как...", "Записать картинку как...", ""},
        {"AScanPicture", "&Сканировать", "Сканировать картинку", ""},
        {"ALine", "", "", ""},
        {"ARectangle", "", "", ""},
        {"AEllipse", "", "", ""},
        {"ARoundRect", "", "", ""},
        {"ACut", "Cu&t", "", "Ctrl+X"},
        {"ACopy", "&Copy", "", "Ctrl+C"},
        {"APaste", "&Paste", "", "Ctrl+V"},
        {"Adigital", "Оцифровка", "Оцифровка картинки", ""},
        {"ASaveGraph", "Сохранить", "Сохранить график", ""},
        {"ABMP", "В караман, как BMP", "", ""},
        {"AWMF", "В караман, как WMF", "", ""},
        {"AEMF", "В караман, как EMF", "", ""},
        {"AVPen", "Опции рисования", "", ""},
        {"AVopt", "Опции настройки", "", ""},
        {"ANotOpt", "Закрыть опции", "", ""},
        {"AClose", "Закрыть", "", ""},
    };
    return commands;
}

const TGraphWinCommand* FindGraphWinCommand(const std::string& name) {
    // The match is exact and case-sensitive; the pointer refers to the static table and stays
    // valid.
    for (const TGraphWinCommand& c : GraphWinCommands())
        if (name == c.Name) return &c;
    return nullptr;
}

TPictureClick PictureMouseDown(TGraphWinSettings& settings, const RgbImage& picture, int x, int y,
                               bool shift, bool ctrl, bool alt) {
    // Colour picking comes before Alt, and Shift before Ctrl, so Shift+Ctrl+Alt sets the start
    // colour. A press outside the picture has no pixel to read and changes nothing.
    if (shift || ctrl) {
        if (!picture.Contains(x, y)) return TPictureClick::None;
        TPixelColor c = picture.Pixel(x, y);
        if (shift) {
            settings.StartColor = c;
            return TPictureClick::StartColor;
        }
        settings.EndColor = c;
        return TPictureClick::EndColor;
    }
    if (alt) {
        // The position is limited to the range of the spin edits, not to the picture: x = -3 gives
        // 0 and x = 12000 gives 10000.
        int column = std::clamp(x, kReferencePositionMin, kReferencePositionMax);
        int row = std::clamp(y, kReferencePositionMin, kReferencePositionMax);
        switch (settings.RGM) {
            case rpLeft:
                settings.ntl = column;
                break;
            case rpRight:
                settings.ntr = column;
                break;
            case rpTop:
                settings.ntv = row;
                break;
            case rpBottom:
                settings.ntn = row;
                break;
            default:
                // An unknown item leaves the settings as they were, and the press is not reported
                // as a reference.
                return TPictureClick::None;
        }
        return TPictureClick::Reference;
    }
    return TPictureClick::StartDrag;
}

TPixelColor ColorFromSpinEdits(int r, int g, int b) {
    // Each channel is limited on its own: (300, -5, 128) becomes (255, 0, 128).
    return PixelColor(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

std::string CurrentPositionHint(int x, int y) {
    return "Current: (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

TCornerSize RoundRectCorner(int x0, int y0, int x1, int y1) {
    // The corners may come in any order: (50, 100) and (10, 20) give 20 by 40. Odd sizes round
    // down.
    return {std::abs(x1 - x0) / 2, std::abs(y1 - y0) / 2};
}

namespace {

// The extension of a file name: from its last "." after the last path separator, or empty.
std::string FileExtension(const std::string& name) {
    // Searching for separators together with the dot keeps folder names out: in "run.v2/plot" the
    // last hit is "/", so there is no extension.
    size_t dot = name.find_last_of(".\\/:");
    if (dot == std::string::npos || name[dot] != '.') return "";
    return name.substr(dot);
}

// Strips spaces and control characters at both ends. The unsigned comparison keeps the bytes of
// non-ASCII letters, which could be negative as plain char.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

}  // namespace

std::string AddFilterExtension(const std::string& fileName, const std::string& filter,
                               int filterIndex) {
    // An extension needs a dot and at least one more character; a name that has one is returned
    // unchanged, whatever the filter says.
    if (Trim(FileExtension(fileName)).size() >= 2) return fileName;
    // Fields of the filter: name 1, pattern 1, name 2, pattern 2, ...
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t bar = filter.find('|', start);
        // The last field has no closing bar, and a length of npos takes the rest of the text.
        fields.push_back(filter.substr(start, bar == std::string::npos ? bar : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    // filterIndex counts from 1 and patterns sit at odd positions: index 2 gives k = 3, the second
    // pattern. Zero or a negative index counts as 1, and an index past the end leaves the name
    // alone.
    size_t k = static_cast<size_t>(std::max(filterIndex, 1)) * 2 - 1;
    if (k >= fields.size()) return fileName;
    const std::string& pattern = fields[k];
    size_t dot = pattern.find('.');
    if (dot == std::string::npos) return fileName;
    std::string ext = pattern.substr(dot, 4);
    ext = ext.substr(0, ext.find(';'));  // "*.da;*.x": only the first pattern
    // A wildcard is no usable extension: "*.*" yields ".*", so the name stays unchanged, while
    // "*.bmp" yields ".bmp" and turns "scan" into "scan.bmp".
    if (ext.size() < 2 || ext.find_first_of("*?") != std::string::npos) return fileName;
    return fileName + ext;
}

}  // namespace rp
