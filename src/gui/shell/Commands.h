#pragma once
// Registration points of the main window. A window's own source file connects its command,
// its document factory or its start-up form with one static registrar; the main window
// applies them all when it is created. (The program links the whole GUI library, so a
// registrar in any file of it takes effect.)
//
// (b) A command handler (the command names are those of the main window's table):
//         static rpgui::CommandRegistrar regStnd("ACalcStnd", [](rpgui::TMainForm& m) {
//             rp::TKV_GetXY* array = nullptr;
//             QString caption;
//             int mode = 0;
//             if (m.AskArray(QStringLiteral("Выбор массива для обработки"), false, caption,
//                            mode, array) != 1)
//                 return;
//             auto* w = rpgui::CreateCommon<Tf_Standart_calc>();
//             m.AddChild(w);
//             w->SetData(*array, caption, mode);
//         });
//     An optional third argument decides when the command is enabled:
//         [](rpgui::TMainForm& m) { return m.ActiveChild() != nullptr; }
//     (evaluated when the active window changes, after every command, and whenever a window
//     calls its NotifyStateChanged()). An exception a handler raises is shown in the error
//     box and the program goes on.
//     At run time (tests) the same is TMainForm::SetCommandHandler("ACalcStnd", handler).
//
// (c) The document window of an extension (upper case with the dot; LoadFile opens every
//     other extension in a text window):
//         static rpgui::DocumentRegistrar regDa3(".DA3", [] { return new TFKV_DA3; });
//     LoadFile then captions the window with the file name, adds it to the MDI area, shows
//     it and calls its LoadDocument(fileName).
//
//     A form created at start-up after the main window, in the order of its slot:
//         static rpgui::StartupRegistrar regSel(rpgui::StartSelectData, [] {
//             rpgui::EnsureCommonForm(FSelectData);          // hidden, reused by SelectArray
//             rpgui::SetArraySelector(&SelectArrayWithDialog);  // AskArray runs it
//         });
//         static rpgui::StartupRegistrar regDemo(rpgui::StartDemoOpti39, [] {
//             rpgui::EnsureCommonForm(FDemoOpti39);
//         });
#include <QString>
#include <functional>

#include "model/UKV_GetXY.h"

namespace rpgui {

class TMainForm;
class TKVFormCommon;

using CommandHandler = std::function<void(TMainForm& mainForm)>;
using CommandEnabled = std::function<bool(TMainForm& mainForm)>;

struct CommandRegistrar {
    CommandRegistrar(const char* action, CommandHandler handler, CommandEnabled enabled = {});
};

using DocumentFactory = std::function<TKVFormCommon*()>;
struct DocumentRegistrar {
    DocumentRegistrar(const char* upperExtension, DocumentFactory factory);
};

// Slots of the start-up forms, created in this order after the main window.
enum StartupSlot { StartSelectData = 1, StartDemoOpti39 = 2, StartOther = 100 };
struct StartupRegistrar {
    StartupRegistrar(int slot, std::function<void()> create);
};

// The array selection behind AskArray: returns 1 when the user confirmed an array (then
// array, caption and copyMode are set), 2 for Cancel, 0 after a failure.
using ArraySelector =
    std::function<int(const QString& prompt, TKVFormCommon* activeWindow, bool wholeOnly,
                      rp::TKV_GetXY*& array, QString& caption, int& copyMode)>;
void SetArraySelector(ArraySelector selector);
const ArraySelector& GetArraySelector();

// ---- what the registrars collected (read by the main window and the start-up) ---------
struct RegisteredCommand {
    QString action;
    CommandHandler handler;
    CommandEnabled enabled;
};
const std::vector<RegisteredCommand>& RegisteredCommands();
const std::vector<std::pair<QString, DocumentFactory>>& RegisteredDocuments();
// The start-up creators sorted by slot (stable within a slot).
std::vector<std::function<void()>> RegisteredStartupForms();

}  // namespace rpgui
