#pragma once
// The three digitizing windows.
namespace rpgui {
class TCommandRegistry;
void RegisterDigitizingCommands(TCommandRegistry& registry);
}  // namespace rpgui
