/*
 * Holds a text file in a plain editor and writes it back in the form it was read. LoadText records
 * the encoding and line-break style and gives the editor text with bare LF; SaveText reverses both
 * steps. The window title doubles as the file name to save to, so changing it redirects the save.
 * FLoading separates the program's own changes to the editor from typing, which alone should mark
 * the text modified.
 */
#include "gui/shell/Child.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>

#include "core/common/FileUtil.h"
#include "core/common/TextCodec.h"
#include "gui/shell/PromptService.h"

namespace rpgui {

namespace {
// A text window holds what an editor can hold comfortably.
constexpr size_t kMaxTextBytes = size_t(64) << 20;

// Converts the name to the bytes the file system expects, as the core file functions take a
// std::string.
std::string LocalName(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}
}  // namespace

TChildForm::TChildForm(QWidget* parent) : TKVFormCommon(parent) {
    setObjectName(QStringLiteral("ChildForm"));
    setWindowTitle(QStringLiteral("MDI Child"));
    SetHelpPage(QStringLiteral("text-window.html"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    SetCentralWidget(Memo1);
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { Memo1Change(); });
    setFocusProxy(Memo1);
}

void TChildForm::Memo1Change() {
    if (!FLoading) SetModified(true);
}

void TChildForm::SetModified(bool m) {
    // Windows are notified only when the state really changes, not at each keystroke.
    if (FModified == m) return;
    FModified = m;
    NotifyStateChanged();
}

void TChildForm::LoadText(const QString& fileName) {
    // The old text and its settings are dropped before reading, so a failed read leaves an empty,
    // unmodified window under the new name.
    FLoading = true;
    Memo1->clear();
    FLoading = false;
    setWindowTitle(fileName);
    SetModified(false);
    FLineBreak = QStringLiteral("\r\n");
    FEncoding = rp::TText8Encoding::Utf8;
    if (!QFileInfo::exists(fileName)) return;
    const std::string bytes = rp::ReadWholeFile(LocalName(fileName), kMaxTextBytes);
    FEncoding = rp::Text8EncodingOf(bytes);
    QString text = QString::fromStdString(rp::DecodeText8(bytes));
    // A file with no LF, or with at least one CR LF, gets CR LF. Thus "a\rb" is edited as two
    // lines and saved with CR LF between them, plus one at the end.
    if (text.contains(QLatin1String("\r\n")) || !text.contains(QLatin1Char('\n')))
        FLineBreak = QStringLiteral("\r\n");
    else
        FLineBreak = QStringLiteral("\n");
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    FLoading = true;
    Memo1->setPlainText(text);
    FLoading = false;
    SetModified(false);
}

void TChildForm::SaveText() {
    QString text = Memo1->toPlainText();
    // A non-empty text gets a final line break if it lacks one; an empty text stays empty.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
    if (FLineBreak != QLatin1String("\n")) text.replace(QLatin1Char('\n'), FLineBreak);
    // A copy is passed because encoding may switch it to UTF-8. FEncoding follows only after the
    // file is written, so a failed save leaves it unchanged.
    rp::TText8Encoding encoding = FEncoding;
    const std::string bytes = rp::EncodeText8(text.toUtf8().toStdString(), encoding);
    rp::SaveFileAtomically(LocalName(windowTitle()), bytes);
    SetModified(false);
    if (encoding != FEncoding) {
        FEncoding = encoding;
        Prompts().ShowInformation(
            tr("Файл %1 записан в кодировке UTF-8: в кодировке Windows-1251 нет "
               "места для некоторых набранных знаков")
                .arg(windowTitle()));
    }
}

bool TChildForm::CanClose() {
    if (!FModified) return true;
    return Prompts().AskYesNo(QStringLiteral("Close without saving?"), MsgKind::Confirmation,
                              Answer::No);
}

}  // namespace rpgui
