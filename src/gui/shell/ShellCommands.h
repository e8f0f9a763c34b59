#pragma once
// Commands of the shell's own windows: the office exports and the array selection.
namespace rpgui {
class TCommandRegistry;
void RegisterShellCommands(TCommandRegistry& registry);
}  // namespace rpgui
