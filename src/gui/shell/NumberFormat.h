#pragma once
// Numbers shown to and typed by the user: the decimal separator is the user's locale
// (QLocale(), which tests set with QLocale::setDefault).
//
//     rp::FormatFixed(v, 5, 10, rpgui::DecimalSeparator())
//     rpgui::FormatFixed(v, 5, 10)          // the same as a QString
//     rpgui::ParseNumber(edit->text())      // accepts the locale's separator and the point
#include <QString>

namespace rpgui {

// The decimal separator of the user's locale as one character (',' or '.'; a separator
// outside ASCII gives '.').
char DecimalSeparator();

QString FormatFixed(double v, int decimals, int maxSignificant);
QString FormatGeneral(double v, int precision = 15);
// Throws rp::ConvertError when the text is not a number.
double ParseNumber(const QString& text);
bool TryParseNumber(const QString& text, double& out);

}  // namespace rpgui
