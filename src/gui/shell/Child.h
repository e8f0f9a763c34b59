#pragma once
// TChildForm: the text window in which the main window opens every file that is not a
// profile data file. Reads UTF-8 or Windows-1251 and writes back in the encoding it read (a
// new file in UTF-8), with the line ends the file had (CR LF for a new file). A Windows-1251
// text that has gained characters with no place in that code page is written in UTF-8, and
// the window says so.
#include <QString>

#include "core/common/TextCodec.h"

#include "gui/shell/uKVFormCommon.h"

class QPlainTextEdit;

namespace rpgui {

class TChildForm : public TKVFormCommon {
    Q_OBJECT
  public:
    explicit TChildForm(QWidget* parent = nullptr);

    // Lines of the file when it exists, otherwise empty; caption := fileName; unmodified.
    // A file that exists but cannot be read raises rp::Error (the window stays, empty).
    void LoadText(const QString& fileName);
    // Writes the text to the file named by the caption; raises rp::Error on failure and
    // then stays modified.
    void SaveText();
    rp::TText8Encoding Encoding() const { return FEncoding; }
    bool Modified() const { return FModified; }
    QPlainTextEdit* Memo() const { return Memo1; }

    void LoadDocument(const QString& fileName) override { LoadText(fileName); }
    bool CanClose() override;  // "Close without saving?" when modified

  private:
    void Memo1Change();
    void SetModified(bool m);

    QPlainTextEdit* Memo1;
    bool FModified = false;
    bool FLoading = false;
    QString FLineBreak = QStringLiteral("\r\n");
    rp::TText8Encoding FEncoding = rp::TText8Encoding::Utf8;
};

}  // namespace rpgui
