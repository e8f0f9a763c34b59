#pragma once
// The registry the main window is built from. Each GUI subsystem has one function that adds
// its commands, document windows and start-up forms (RegisterFittingCommands, …); the
// program's composition root calls them all from one list (app/CommandWiring.cpp) and
// installs the registry with SetProgramCommands before StartUp. Adding a command is one row of the
// command table (CommandTable.cpp) and one line in its subsystem's Register function; a test checks
// that every row has a handler.
//
//     void RegisterPeaksCommands(TCommandRegistry& r) {
//         r.Command("AFur", [](TMainForm& m) {
//             OpenOnChosenArray<TFCalcMaxFur>(
//                 m, QStringLiteral("Выбор массива для разложения в ряд Фурье"),
//                 [](TFCalcMaxFur& w, const TChosenArray& a) {
//                     w.SetData(a.array, a.caption, a.copyMode);
//                 });
//         });
//     }
//
// An optional third argument of Command decides when the command is enabled (evaluated when
// the active window changes, after every command, and whenever a window calls its
// NotifyStateChanged()). An exception a handler raises is shown in the error box and the
// program goes on. At run time (tests) TMainForm::SetCommandHandler replaces a handler.
//
// Document(".DA3", factory) names the window of an extension (upper case with the dot;
// LoadFile opens every other extension in a text window); DocumentByContent(resolver) lets an
// existing file be claimed by its content first (instrument files, non-regular files).
// StartupForm(slot, create) adds a form created at start-up after the main window, in the order of
// its slot.
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "core/model/UKV_GetXY.h"

namespace rpgui {

class TMainForm;
class TKVFormCommon;

using CommandHandler = std::function<void(TMainForm& mainForm)>;
using CommandEnabled = std::function<bool(TMainForm& mainForm)>;
using DocumentFactory = std::function<TKVFormCommon*()>;
// Claims an existing file by what it holds, before its extension decides: returns the
// factory of its window (which may raise to refuse the file), or none to let others decide.
using DocumentResolver = std::function<DocumentFactory(const QString& fileName)>;

// Slots of the start-up forms, created in this order after the main window.
enum StartupSlot { StartSelectData = 1, StartDemoOpti39 = 2, StartOther = 100 };

struct RegisteredCommand {
    QString action;
    CommandHandler handler;
    CommandEnabled enabled;
};

class TCommandRegistry {
  public:
    void Command(const char* action, CommandHandler handler, CommandEnabled enabled = {});
    void Document(const char* upperExtension, DocumentFactory factory);
    void DocumentByContent(DocumentResolver resolver);
    // The window of a file chosen as a profile (under a profile entry of the Open dialog)
    // whose extension has no window of its own.
    void ProfileDocument(DocumentFactory factory) { FProfileDocument = std::move(factory); }
    void StartupForm(int slot, std::function<void()> create);

    const std::vector<RegisteredCommand>& Commands() const { return FCommands; }
    const std::vector<std::pair<QString, DocumentFactory>>& Documents() const { return FDocuments; }
    const std::vector<DocumentResolver>& ContentDocuments() const { return FResolvers; }
    const DocumentFactory& ProfileDocument() const { return FProfileDocument; }
    // The start-up creators sorted by slot (stable within a slot).
    std::vector<std::function<void()>> StartupForms() const;

  private:
    std::vector<RegisteredCommand> FCommands;
    std::vector<std::pair<QString, DocumentFactory>> FDocuments;
    std::vector<DocumentResolver> FResolvers;
    DocumentFactory FProfileDocument;
    std::vector<std::pair<int, std::function<void()>>> FStartup;
};

// The program's registry, as the composition root installed it (empty until then).
const TCommandRegistry& ProgramCommands();
void SetProgramCommands(TCommandRegistry registry);
bool ProgramCommandsWired();

// The array selection behind AskArray: returns 1 when the user confirmed an array (then
// array, caption and copyMode are set), 2 for Cancel, 0 after a failure.
using ArraySelector =
    std::function<int(const QString& prompt, TKVFormCommon* activeWindow, bool wholeOnly,
                      rp::TKV_GetXY*& array, QString& caption, int& copyMode)>;
void SetArraySelector(ArraySelector selector);
const ArraySelector& GetArraySelector();

// What the array selection handed over.
struct TChosenArray {
    rp::TKV_GetXY& array;
    const QString& caption;
    int copyMode;
};

// Asks for an array with `prompt` and hands what the user confirmed to `use`; returns false
// after Cancel or a failed selection, when nothing is done.
bool UseChosenArray(TMainForm& mainForm, const QString& prompt, bool wholeOnly,
                    const std::function<void(const TChosenArray&)>& use);
// Adds a window to the workspace of the main window (TMainForm::AddChild).
void AddToWorkspace(TMainForm& mainForm, TKVFormCommon* window);

// Asks for an array; when the user confirms one, a new Window joins the workspace and `bind`
// hands it the array (SetData of the window). Returns the window, or null after Cancel.
template <class Window, class Bind>
Window* OpenOnChosenArray(TMainForm& mainForm, const QString& prompt, Bind bind) {
    Window* window = nullptr;
    UseChosenArray(mainForm, prompt, false, [&](const TChosenArray& chosen) {
        window = new Window;
        AddToWorkspace(mainForm, window);
        bind(*window, chosen);
    });
    return window;
}

}  // namespace rpgui
