#pragma once
// A prompt service for tests: it records every call and answers from queues.
//
//     ScriptedPrompts prompts;             // installed for the lifetime of the object
//     prompts.QueueAnswer(rpgui::Answer::No);
//     prompts.QueueFile("/tmp/x/a.txt");   // the next open or save dialog chooses this file
//     ... run the command ...
//     QCOMPARE(prompts.Calls().size(), 2);
//     QCOMPARE(prompts.Calls()[0].text, QString("File exists.  Overwrite?"));
//     QVERIFY(prompts.HasText("Close without saving?"));
//
// Defaults when a queue is empty: a question gets its negative answer (Cancel if offered,
// else No), a file, colour, printer or text dialog is cancelled (a save dialog accepts the
// name it proposes after AcceptProposedSaves()), OpenExternal succeeds without starting
// anything.
#include <QColor>
#include <QList>
#include <QQueue>
#include <QString>

#include "gui/shell/PromptService.h"

class ScriptedPrompts : public rpgui::PromptService {
  public:
    enum class CallKind { Message, Question, OpenFile, SaveFile, Color, Printer, Input, External };
    struct Call {
        CallKind kind = CallKind::Message;
        rpgui::MsgKind msgKind = rpgui::MsgKind::Plain;  // messages and questions
        QString text;  // message text, dialog title, external file name
        QString title;
        rpgui::Buttons buttons = 0;                           // questions
        rpgui::Answer answer = rpgui::Answer::Cancel;         // what the question was answered
        rpgui::Answer defaultButton = rpgui::Answer::Cancel;  // the button Enter would press
        rpgui::FileDialogOptions file;                        // file dialogs
    };

    // Installs itself; the destructor restores the previous service.
    ScriptedPrompts();
    ~ScriptedPrompts() override;
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    void QueueAnswer(rpgui::Answer a) { FAnswers.enqueue(a); }
    // The next file dialog chooses `fileName` with `filterIndex` (0 = the preset index).
    void QueueFile(const QString& fileName, int filterIndex = 0);
    void QueueFileCancel();
    // From now on a save dialog without a queued file takes the name it proposes (its
    // fileName, in its initialDir), as a user pressing Save at once.
    void AcceptProposedSaves(bool accept = true) { FAcceptProposals = accept; }
    void QueueColor(const QColor& c) { FColors.enqueue(c); }
    void QueuePrinter(bool accept) { FPrinters.enqueue(accept); }
    void QueueText(const QString& s) { FTexts.enqueue(s); }

    const QList<Call>& Calls() const { return FCalls; }
    QList<Call> CallsOf(CallKind kind) const;
    // Texts of the messages and questions, in order.
    QStringList Texts() const;
    bool HasText(const QString& text) const { return Texts().contains(text); }
    void Clear();
    // Number of answers and files still queued (a test may check all were used).
    int Pending() const;

    void Message(rpgui::MsgKind kind, const QString& text, const QString& title) override;
    rpgui::Answer Question(rpgui::MsgKind kind, const QString& text, rpgui::Buttons buttons,
                           rpgui::Answer defaultButton, const QString& title) override;
    rpgui::FileDialogResult OpenFileName(const rpgui::FileDialogOptions& options) override;
    rpgui::FileDialogResult SaveFileName(const rpgui::FileDialogOptions& options) override;
    bool PickColor(QColor& color, const QString& title) override;
    bool ChoosePrinter(QPrinter& printer, const QString& title) override;
    bool InputText(const QString& title, const QString& label, QString& value) override;
    bool OpenExternal(const QString& fileName) override;

  private:
    struct FileAnswer {
        bool accept;
        QString name;
        int filterIndex;
    };
    rpgui::FileDialogResult FileDialog(CallKind kind, const rpgui::FileDialogOptions& o);

    rpgui::PromptService* FPrevious;
    QList<Call> FCalls;
    QQueue<rpgui::Answer> FAnswers;
    QQueue<FileAnswer> FFiles;
    QQueue<QColor> FColors;
    QQueue<bool> FPrinters;
    QQueue<QString> FTexts;
    bool FAcceptProposals = false;
};
