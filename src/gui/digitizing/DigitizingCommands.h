#pragma once
// The digitizing subsystem's Register function: the three digitizing windows.
namespace rpgui {
class TCommandRegistry;
void RegisterDigitizingCommands(TCommandRegistry& registry);
}  // namespace rpgui
