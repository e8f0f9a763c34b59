#pragma once
// Core of the image window: its texts, the defaults of its controls, and the small rules the
// window applies on mouse clicks, colour edits, shape drawing and saving the digitized
// profile. The window binds its controls to these; nothing here depends on a toolkit.
#include <string>
#include <vector>

#include "core/digitizing/DigitizeSettings.h"
#include "core/digitizing/RgbImage.h"

namespace rp {

namespace graphwin {

// Picture, swatches and option pages.
inline constexpr int kNewPictureWidth = 200;  // a new window starts with a blank bitmap
inline constexpr int kNewPictureHeight = 200;
inline constexpr int kSwatchSize = 16;
inline constexpr int kColorSpinMin = 0, kColorSpinMax = 255;
inline constexpr const char* kProfileCaption = "Оцифрованный массив";  // the array `KVS1`
inline constexpr const char* kStartColorCaption = "Начальный цвет";    // `Image1`
inline constexpr const char* kEndColorCaption = "Конечный цвет";       // `Image2`
inline constexpr const char* kColorsPage = "Цвета";
inline constexpr const char* kReferencesPage = "Привязки";

// Page "Привязки".
inline constexpr const char* kRangeCaption = "Диапазон оцифровки";  // `rgd`
const std::vector<std::string>& RangeItems();                       // by TDigitizeRange
inline constexpr const char* kCalibrateXCaption = "Привязка по X";  // `CBX`
inline constexpr const char* kCalibrateYCaption = "Привязка по Y";  // `CBY`
inline constexpr const char* kPositionColumn = "Позиция";
inline constexpr const char* kValueColumn = "Значение";
// Row labels of the reference table: left, right, top, bottom.
inline constexpr const char* kLeftRowLabel = "Слева  ->";
inline constexpr const char* kRightRowLabel = "Справа ->";
inline constexpr const char* kTopRowLabel = "Сверху  ->";
inline constexpr const char* kBottomRowLabel = "Снизу   ->";
inline constexpr const char* kAltPickCaption = "Alt+Mouse-Left";  // `RGM`
const std::vector<std::string>& AltPickItems();                   // by TReferencePick

// Dimensions dialog of "&Новая".
inline constexpr const char* kDimensionsTitle = "Bitmap Dimensions";
inline constexpr const char* kDimensionsWidth = "&Width";
inline constexpr const char* kDimensionsHeight = "&Height";

// Pen bar: the pen width up-down control.
inline constexpr int kPenWidthMin = 0;
inline constexpr int kPenWidthInitial = 1;

inline constexpr const char* kScannerLoadError = "Error to load TWAIN_32.DLL";

// Menu "Редактировать" -> "График": items without actions.
inline constexpr const char* kEditMenu = "Редактировать";
inline constexpr const char* kGraphMenu = "График";
const std::vector<std::string>& GraphMenuItems();

}  // namespace graphwin

// One command of the image window. Commands shown by an icon only have an empty caption.
struct TGraphWinCommand {
    const char* Name;      // action name
    const char* Caption;   // "&" marks the accelerator
    const char* Hint;      // empty when none
    const char* Shortcut;  // e.g. "Ctrl+X"; empty when none
};
// Every command of the image window, in menu order.
const std::vector<TGraphWinCommand>& GraphWinCommands();
// The command of that action name, or none.
const TGraphWinCommand* FindGraphWinCommand(const std::string& name);

// What a mouse press on the picture did.
enum class TPictureClick {
    None,        // nothing changed (a colour pick outside the picture)
    StartColor,  // Shift: the start colour became the pixel's colour
    EndColor,    // Ctrl without Shift: the end colour became the pixel's colour
    Reference,   // Alt alone: the reference position chosen in RGM took the click
    StartDrag,   // no modifier: a drawing drag starts at the point
};
// Applies a mouse press at picture point (x, y) to the settings. An Alt-click sets `ntl` or
// `ntr` to the column, `ntv` or `ntn` to the row, clamped to the spin-edit range.
TPictureClick PictureMouseDown(TGraphWinSettings& settings, const RgbImage& picture, int x, int y,
                               bool shift, bool ctrl, bool alt);

// The colour of three spin edits R, G, B (each clamped to 0..255): R + 256 G + 65536 B.
TPixelColor ColorFromSpinEdits(int r, int g, int b);
struct TSpinColor {
    int R, G, B;
};
// The three spin-edit values of a colour (R = bits 0-7, G = bits 8-15, B = bits 16-23).
inline TSpinColor SpinEditsFromColor(TPixelColor c) {
    return {ColorR(c), ColorG(c), ColorB(c)};
}

// Window hint while the mouse moves over the picture: "Current: (x, y)".
std::string CurrentPositionHint(int x, int y);

// Drawing tools and the corner ellipse of a rounded rectangle (half the width and half the
// height of the spanned rectangle).
enum class TDrawingTool { Line, Rectangle, Ellipse, RoundRect };
struct TCornerSize {
    int Width, Height;
};
TCornerSize RoundRectCorner(int x0, int y0, int x1, int y1);

// File name for "Сохранить" of the digitized profile: a name without extension (its trimmed
// extension shorter than 2 characters) gets the extension of the selected file type of the
// save dialog's filter ("Name|Pattern|Name|Pattern..."; filterIndex counts from 1): the four
// characters of that pattern starting at its ".", e.g. ".da3". A pattern with no single
// concrete extension (no ".", or a wildcard such as "*.*") adds nothing.
std::string AddFilterExtension(const std::string& fileName, const std::string& filter,
                               int filterIndex);

}  // namespace rp
