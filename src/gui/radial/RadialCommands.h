#pragma once
// The radial distribution window.
namespace rpgui {
class TCommandRegistry;
void RegisterRadialCommands(TCommandRegistry& registry);
}  // namespace rpgui
