#pragma once
// The radial subsystem's Register function: the radial distribution window.
namespace rpgui {
class TCommandRegistry;
void RegisterRadialCommands(TCommandRegistry& registry);
}  // namespace rpgui
