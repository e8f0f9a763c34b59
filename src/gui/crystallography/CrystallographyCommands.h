#pragma once
// The crystallography subsystem's Register function: the spacing calculator and the X-ray
// line table.
namespace rpgui {
class TCommandRegistry;
void RegisterCrystallographyCommands(TCommandRegistry& registry);
}  // namespace rpgui
