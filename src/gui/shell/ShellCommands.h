#pragma once
// The shell's Register function: the commands of its own windows, the office exports and
// the array selection.
namespace rpgui {
class TCommandRegistry;
void RegisterShellCommands(TCommandRegistry& registry);
}  // namespace rpgui
