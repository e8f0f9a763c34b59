#pragma once
// The recent-files list of the File menu: the last files opened, newest first, kept in a plain
// text file (one absolute name a line, UTF-8) in the user's configuration folder. It is the
// only thing the program keeps between runs.
//
//     rpgui::TRecentFiles& recent = rpgui::RecentFiles();
//     recent.Add(fileName);                  // after a file opened; written at once
//     for (const QString& f : recent.Files()) menu->addAction(f);
//
// The folder is QStandardPaths::AppConfigLocation, or $RPROFILE_CONFIG_DIR when that is set,
// or what SetConfigFolder gave (tests point it at a scratch folder, never the real one).
#include <QString>
#include <QStringList>

namespace rpgui {

// The folder of the program's own files; created when something is written there.
QString ConfigFolder();
// Replaces the folder (empty: back to the environment or the standard place); the recent list
// is read again from there.
void SetConfigFolder(const QString& folder);

class TRecentFiles {
  public:
    static constexpr int kMaxFiles = 10;

    // The file of the list in `folder`.
    static QString ListFile(const QString& folder);

    // Reads the list of ConfigFolder() (an unreadable or missing file gives an empty list).
    void Load();
    const QStringList& Files() const { return FFiles; }
    // `fileName` (made absolute) goes to the top; the oldest beyond kMaxFiles drop out. The
    // list is written at once; a failure to write is not reported (the list stays in memory).
    void Add(const QString& fileName);
    void Remove(const QString& fileName);
    void Clear();

  private:
    void Save() const;
    QStringList FFiles;
};

// The list of the run (read from ConfigFolder() on first use).
TRecentFiles& RecentFiles();

}  // namespace rpgui
