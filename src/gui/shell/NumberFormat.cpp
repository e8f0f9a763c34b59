/*
 * Converts numbers to and from user-facing text by handing the current locale's decimal separator
 * to the rp formatting and parsing functions, with QString at the edges.
 */
#include "gui/shell/NumberFormat.h"

#include <QLocale>

#include "core/common/Format.h"

namespace rpgui {

char DecimalSeparator() {
    const QString sep = QLocale().decimalPoint();
    // The result must fit in one char, so a longer or non-ASCII separator falls through to the
    // point.
    if (sep.size() == 1 && sep[0].unicode() < 128) return char(sep[0].unicode());
    return '.';
}

QString FormatFixed(double v, int decimals, int maxSignificant) {
    return QString::fromStdString(rp::FormatFixed(v, decimals, maxSignificant, DecimalSeparator()));
}

QString FormatGeneral(double v, int precision) {
    return QString::fromStdString(rp::FormatGeneral(v, DecimalSeparator(), precision));
}

double ParseNumber(const QString& text) {
    return rp::ParseNumber(text.toStdString(), DecimalSeparator());
}

bool TryParseNumber(const QString& text, double& out) {
    return rp::TryParseNumber(text.toStdString(), out, DecimalSeparator());
}

}  // namespace rpgui
