#pragma once
// The one replaceable service through which every window shows message boxes, asks
// questions, runs file, colour and printer dialogs and opens files with the desktop's
// default program. No window calls QMessageBox, QFileDialog, QColorDialog, QPrintDialog or
// QDesktopServices itself.
//
// Use:
//     #include "gui/shell/PromptService.h"
//     rpgui::Prompts().ShowError(QStringLiteral("Проблема с правой границей !"));
//     if (!rpgui::Prompts().AskYesNo(QStringLiteral("Close without saving?"))) return;
//     rpgui::FileDialogOptions o;
//     o.filter = QStringLiteral("Text file (*.txt)|*.txt|Any file (*.*)|*.*");  // "desc|mask|…"
//     o.filterIndex = 1;                                                      // 1-based
//     rpgui::FileDialogResult r = rpgui::Prompts().SaveFileName(o);
//     if (r.accepted) Save(r.fileName);  // r.filterIndex = the filter entry chosen (1-based)
//     rpgui::Prompts().OpenExternal(docxPath);  // office exports, external help
//
// Errors: rpgui::ReportException(e) shows the text of an exception in the standard error
// box; rpgui::RunGuarded([&]{ ... }) runs code and reports what it throws.
//
// Tests install tests/gui/support/ScriptedPrompts (records every call, answers from queues);
// any other implementation can be installed with rpgui::InstallPrompts().
#include <QColor>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class QFileDialog;
class QPrinter;
class QWidget;

namespace rpgui {

// Kind of a message box (its icon and the default caption).
enum class MsgKind { Plain, Information, Warning, Error, Confirmation };

// Answers of a question. Buttons are combined from the same values.
enum class Answer { Yes = 1, No = 2, Ok = 4, Cancel = 8 };
using Buttons = int;  // bit set of Answer values
constexpr Buttons ButtonsYesNo = int(Answer::Yes) | int(Answer::No);
constexpr Buttons ButtonsOkCancel = int(Answer::Ok) | int(Answer::Cancel);
constexpr Buttons ButtonsYesNoCancel = int(Answer::Yes) | int(Answer::No) | int(Answer::Cancel);

struct FileDialogOptions {
    QString title;                 // empty: "Открыть" / "Сохранить как"
    QString filter;                // "Description|mask;mask|Description|mask" (masks split by ';')
    int filterIndex = 1;           // 1-based entry of `filter` selected at start
    QString defaultExt;            // without the dot; appended when the typed name has none
    QString initialDir;            // empty: the folder of fileName, else the last folder chosen
                                   // in this run, else the current folder
    QString fileName;              // preset file name (may include a folder)
    bool mustExist = false;        // open dialog: the chosen file must exist
    bool confirmOverwrite = true;  // save dialog: ask before replacing an existing file
    // Called with the Qt file dialog once it is set up, before it runs (a side pane such as a
    // preview of the file under the cursor); implementations without a Qt dialog ignore it.
    std::function<void(QFileDialog& dialog)> customize;
};

struct FileDialogResult {
    bool accepted = false;
    QString fileName;     // absolute name of the chosen file
    int filterIndex = 1;  // 1-based entry of the filter that was selected
};

// One entry of a "desc|mask|desc|mask" filter string.
struct FilterEntry {
    QString description;
    QStringList masks;  // "*.da3", "*.*"
};
QList<FilterEntry> ParseFilter(const QString& filter);
// Appends the default extension when `fileName` has no extension of its own.
QString ApplyDefaultExtension(const QString& fileName, const QString& defaultExt);
// The program's file dialogs at a size where names, sizes and dates show whole: the size,
// type and date columns fitted to their contents, the names taking the rest, the places
// beside them wide enough for their names.
void FitFileDialog(QFileDialog& dialog);

class PromptService {
  public:
    virtual ~PromptService() = default;

    // The primitive operations an implementation provides. `title` empty = the application
    // title. `parent` may be null (the main window or the active window is used).
    virtual void Message(MsgKind kind, const QString& text, const QString& title) = 0;
    virtual Answer Question(MsgKind kind, const QString& text, Buttons buttons,
                            Answer defaultButton, const QString& title) = 0;
    virtual FileDialogResult OpenFileName(const FileDialogOptions& options) = 0;
    virtual FileDialogResult SaveFileName(const FileDialogOptions& options) = 0;
    // Colour dialog starting from `color`; on OK `color` is the chosen one.
    virtual bool PickColor(QColor& color, const QString& title) = 0;
    // Printer dialog for `printer`; true = print.
    virtual bool ChoosePrinter(QPrinter& printer, const QString& title) = 0;
    // One line of text (the platform's input box); on OK `value` is the typed text.
    virtual bool InputText(const QString& title, const QString& label, QString& value) = 0;
    // Opens a file (an office document, a page) with the desktop's default program.
    virtual bool OpenExternal(const QString& fileName) = 0;
    // Several existing files at once (absolute names; empty on Cancel). The base asks for one
    // file through OpenFileName.
    virtual QStringList OpenFileNames(const FileDialogOptions& options);
    // A folder (absolute; empty on Cancel). The base takes the folder of a file chosen
    // through OpenFileName.
    virtual QString ChooseFolder(const QString& title, const QString& initialDir);

    // Conveniences on top of the primitives.
    void ShowMessage(const QString& text) { Message(MsgKind::Plain, text, QString()); }
    void ShowInformation(const QString& text) { Message(MsgKind::Information, text, QString()); }
    void ShowWarning(const QString& text) { Message(MsgKind::Warning, text, QString()); }
    void ShowError(const QString& text) { Message(MsgKind::Error, text, QString()); }
    // Yes/No question (confirmation icon unless `kind` says otherwise); true = Yes. A question
    // whose Yes destroys data gives Answer::No as the default button (the one Enter presses).
    bool AskYesNo(const QString& text, MsgKind kind = MsgKind::Confirmation,
                  Answer defaultButton = Answer::Yes);
    // OK/Cancel question; true = OK. Answer::Cancel as default for a destructive OK.
    bool AskOkCancel(const QString& text, MsgKind kind = MsgKind::Confirmation,
                     Answer defaultButton = Answer::Ok);
    // Yes/No/Cancel question.
    Answer AskYesNoCancel(const QString& text, MsgKind kind = MsgKind::Confirmation);
};

// The installed service (the Qt dialogs unless another was installed).
PromptService& Prompts();
// Installs `service` (not owned; null restores the Qt dialogs); returns the previous one.
PromptService* InstallPrompts(PromptService* service);

// The implementation with real Qt dialogs.
class QtPromptService : public PromptService {
  public:
    void Message(MsgKind kind, const QString& text, const QString& title) override;
    Answer Question(MsgKind kind, const QString& text, Buttons buttons, Answer defaultButton,
                    const QString& title) override;
    FileDialogResult OpenFileName(const FileDialogOptions& options) override;
    FileDialogResult SaveFileName(const FileDialogOptions& options) override;
    bool PickColor(QColor& color, const QString& title) override;
    bool ChoosePrinter(QPrinter& printer, const QString& title) override;
    bool InputText(const QString& title, const QString& label, QString& value) override;
    bool OpenExternal(const QString& fileName) override;
    QStringList OpenFileNames(const FileDialogOptions& options) override;
    QString ChooseFolder(const QString& title, const QString& initialDir) override;
};

// Shows the text of an exception in the standard error box (the program goes on).
void ReportException(const std::exception& e);
void ReportUnknownException();
// Runs `f`; an exception it raises is reported with ReportException. Returns false then.
bool RunGuarded(const std::function<void()>& f);

}  // namespace rpgui
