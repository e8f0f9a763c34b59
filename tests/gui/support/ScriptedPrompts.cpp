/*
 * Records every prompt as a Call and answers it from the queue of its kind, or with a default when
 * that queue is empty. Open and save dialogs share one file queue, so its entries are used in the
 * order the dialogs appear, whichever kind they are. Messages and external files take nothing from
 * the queues. The object is the installed service from construction to destruction, so nested ones
 * must be destroyed in reverse order.
 */
#include "ScriptedPrompts.h"

#include <QDir>
#include <QFileInfo>

using rpgui::Answer;

ScriptedPrompts::ScriptedPrompts() : FPrevious(rpgui::InstallPrompts(this)) {}

ScriptedPrompts::~ScriptedPrompts() {
    rpgui::InstallPrompts(FPrevious);
}

void ScriptedPrompts::QueueFile(const QString& fileName, int filterIndex) {
    FFiles.enqueue({true, fileName, filterIndex});
}

// A cancel takes its own place in the queue, so it can stand between two chosen files. It also
// cancels a save dialog after AcceptProposedSaves(), which only steps in when the queue is empty.
void ScriptedPrompts::QueueFileCancel() {
    FFiles.enqueue({false, QString(), 0});
}

QList<ScriptedPrompts::Call> ScriptedPrompts::CallsOf(CallKind kind) const {
    QList<Call> out;
    for (const Call& c : FCalls)
        if (c.kind == kind) out << c;
    return out;
}

QStringList ScriptedPrompts::Texts() const {
    QStringList out;
    for (const Call& c : FCalls)
        if (c.kind == CallKind::Message || c.kind == CallKind::Question) out << c.text;
    return out;
}

// Drops records and unused answers alike; the AcceptProposedSaves() setting stays as it was.
void ScriptedPrompts::Clear() {
    FCalls.clear();
    FAnswers.clear();
    FFiles.clear();
    FColors.clear();
    FPrinters.clear();
    FTexts.clear();
}

int ScriptedPrompts::Pending() const {
    return int(FAnswers.size() + FFiles.size() + FColors.size() + FPrinters.size() + FTexts.size());
}

void ScriptedPrompts::Message(rpgui::MsgKind kind, const QString& text, const QString& title) {
    Call c;
    c.kind = CallKind::Message;
    c.msgKind = kind;
    c.text = text;
    c.title = title;
    FCalls << c;
}

Answer ScriptedPrompts::Question(rpgui::MsgKind kind, const QString& text, rpgui::Buttons buttons,
                                 Answer defaultButton, const QString& title) {
    Call c;
    c.kind = CallKind::Question;
    c.defaultButton = defaultButton;
    c.msgKind = kind;
    c.text = text;
    c.title = title;
    c.buttons = buttons;
    // A queued answer is used without checking that its button was offered. With an empty queue,
    // Yes and No give No, Yes, No and Cancel give Cancel, and a question offering neither No nor
    // Cancel still gets Cancel.
    if (!FAnswers.isEmpty())
        c.answer = FAnswers.dequeue();
    else if (buttons & int(Answer::Cancel))
        c.answer = Answer::Cancel;
    else if (buttons & int(Answer::No))
        c.answer = Answer::No;
    else
        c.answer = Answer::Cancel;
    FCalls << c;
    return c.answer;
}

rpgui::FileDialogResult ScriptedPrompts::FileDialog(CallKind kind,
                                                    const rpgui::FileDialogOptions& o) {
    Call c;
    c.kind = kind;
    c.text = o.title;
    c.file = o;
    FCalls << c;
    rpgui::FileDialogResult r;
    r.filterIndex = o.filterIndex;
    if (FFiles.isEmpty()) return r;
    const FileAnswer a = FFiles.dequeue();
    if (!a.accept) return r;
    r.accepted = true;
    // A relative queued name is resolved against the current directory, not the dialog's
    // initialDir.
    r.fileName = QFileInfo(rpgui::ApplyDefaultExtension(a.name, o.defaultExt)).absoluteFilePath();
    if (a.filterIndex > 0) r.filterIndex = a.filterIndex;
    return r;
}

rpgui::FileDialogResult ScriptedPrompts::OpenFileName(const rpgui::FileDialogOptions& options) {
    return FileDialog(CallKind::OpenFile, options);
}

rpgui::FileDialogResult ScriptedPrompts::SaveFileName(const rpgui::FileDialogOptions& options) {
    if (FAcceptProposals && FFiles.isEmpty() && !options.fileName.isEmpty()) {
        const QString proposed =
            QFileInfo(options.fileName).isAbsolute() || options.initialDir.isEmpty()
                ? options.fileName
                : QDir(options.initialDir).filePath(options.fileName);
        // The proposal goes through the queue and FileDialog() takes it at once, so it is recorded
        // and completed like a queued file. For example, "a.txt" with initialDir "/tmp/x" becomes
        // "/tmp/x/a.txt"; the 0 keeps the preset filter.
        FFiles.enqueue({true, proposed, 0});
    }
    return FileDialog(CallKind::SaveFile, options);
}

bool ScriptedPrompts::PickColor(QColor& color, const QString& title) {
    Call c;
    c.kind = CallKind::Color;
    c.text = title;
    FCalls << c;
    if (FColors.isEmpty()) return false;
    color = FColors.dequeue();
    return true;
}

bool ScriptedPrompts::ChoosePrinter(QPrinter& /*printer*/, const QString& title) {
    Call c;
    c.kind = CallKind::Printer;
    c.text = title;
    FCalls << c;
    // A queued false is used up and refuses the printer; an empty queue refuses it too.
    return !FPrinters.isEmpty() && FPrinters.dequeue();
}

bool ScriptedPrompts::InputText(const QString& title, const QString& label, QString& value) {
    Call c;
    c.kind = CallKind::Input;
    c.text = label;
    c.title = title;
    FCalls << c;
    if (FTexts.isEmpty()) return false;
    value = FTexts.dequeue();
    return true;
}

bool ScriptedPrompts::OpenExternal(const QString& fileName) {
    Call c;
    c.kind = CallKind::External;
    c.text = fileName;
    FCalls << c;
    return true;
}
