#pragma once
// The workbench's composition root: the one list of the GUI subsystems whose commands,
// document windows and start-up forms make up the main window. The shell knows none of the
// subsystems; the program (main, and the window tests) installs this list before StartUp.
//
//     rpgui::WireProgramCommands();            // once, before the main window is made
//     rpgui::TMainForm* main = rpgui::StartUp();
namespace rpgui {

class TCommandRegistry;

// Adds every subsystem's commands to `registry`, in the order of the main window's menus.
void RegisterProgramCommands(TCommandRegistry& registry);
// Installs the registry of every subsystem as the program's (ProgramCommands); once, a
// second call changes nothing.
void WireProgramCommands();

}  // namespace rpgui
