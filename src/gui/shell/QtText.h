#pragma once
// Conversions between the core's UTF-8 std::string and Qt's texts, one name for each
// direction (the core keeps every text in UTF-8; file names follow the file system's coding),
// and the lines of a text.
#include <QFile>
#include <QString>
#include <QStringList>
#include <string>

namespace rpgui {

inline QString ToQString(const std::string& utf8) {
    return QString::fromStdString(utf8);
}
inline QString ToQString(const char* utf8) {
    return QString::fromUtf8(utf8);
}
inline std::string ToStdString(const QString& text) {
    return text.toStdString();
}
// A file name as the core's file functions take it (the file system's own bytes).
inline std::string ToFileName(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

// The lines of a text (a memo's, a file's): CR LF, CR and LF each end a line, and a final line
// break adds no line.
inline QStringList TextLines(const QString& text) {
    if (text.isEmpty()) return {};
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    QStringList lines = t.split(QChar('\n'));
    if (t.endsWith(QChar('\n'))) lines.removeLast();
    return lines;
}

}  // namespace rpgui
