#pragma once
// The data windows' Register function: the windows of the binary kinds, the import window
// and "Сохранить данные как...".
namespace rpgui {
class TCommandRegistry;
void RegisterWindowsCommands(TCommandRegistry& registry);
}  // namespace rpgui
