/*
 * Keeps the list of recently used files, newest first, in a text file of the configuration folder.
 * RecentFiles() loads the list once, on first use; after that each change is made in memory and
 * written back at once. SetConfigFolder switches folders and reloads, which replaces the entries
 * in memory.
 */
#include "gui/shell/RecentFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <exception>

#include "core/common/FileUtil.h"

namespace rpgui {

namespace {

QString& ExplicitFolder() {
    static QString folder;
    return folder;
}

}  // namespace

QString ConfigFolder() {
    // The first source that is not empty wins: the folder set in code, then the environment
    // variable, then Qt's standard place.
    if (!ExplicitFolder().isEmpty()) return ExplicitFolder();
    QString env = qEnvironmentVariable("RPROFILE_CONFIG_DIR");
    if (!env.isEmpty()) return env;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

void SetConfigFolder(const QString& folder) {
    ExplicitFolder() = folder;
    RecentFiles().Load();
}

QString TRecentFiles::ListFile(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("recent-files.txt"));
}

void TRecentFiles::Load() {
    FFiles.clear();
    // Through the readable-file check: a FIFO or device in its place is not waited on.
    std::string bytes;
    try {
        bytes =
            rp::ReadWholeFile(QFile::encodeName(ListFile(ConfigFolder())).toStdString(), 1 << 20);
    } catch (const std::exception&) {
        return;  // no list (or none that can be read): the menu starts empty
    }
    const QStringList lines =
        QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size())).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        // The file may have been edited by hand, so relative names and repeats are skipped and the
        // first kMaxFiles entries kept.
        if (!line.isEmpty() && QFileInfo(line).isAbsolute() && !FFiles.contains(line) &&
            FFiles.size() < kMaxFiles)
            FFiles << line;
    }
}

void TRecentFiles::Add(const QString& fileName) {
    const QString name = QFileInfo(fileName).absoluteFilePath();
    if (!FFiles.isEmpty() && FFiles.first() == name) return;
    // Removing first keeps a name from appearing twice: adding c to a, b, c gives c, a, b.
    FFiles.removeAll(name);
    FFiles.prepend(name);
    while (FFiles.size() > kMaxFiles) FFiles.removeLast();
    Save();
}

void TRecentFiles::Remove(const QString& fileName) {
    // Compares the stored text as it is, so pass the absolute name that Add stored.
    if (FFiles.removeAll(fileName) > 0) Save();
}

void TRecentFiles::Clear() {
    if (FFiles.isEmpty()) return;
    FFiles.clear();
    Save();
}

void TRecentFiles::Save() const {
    const QString folder = ConfigFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder)) return;
    QByteArray text;
    for (const QString& f : FFiles) text += f.toUtf8() + '\n';
    try {
        rp::SaveFileAtomically(QFile::encodeName(ListFile(folder)).toStdString(),
                               text.toStdString());
    } catch (const std::exception&) {
        // The list is a convenience: a folder that cannot be written keeps it for this run.
    }
}

TRecentFiles& RecentFiles() {
    static TRecentFiles list;
    static const bool loaded = (list.Load(), true);
    (void)loaded;
    return list;
}

}  // namespace rpgui
