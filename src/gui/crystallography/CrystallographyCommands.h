#pragma once
// The crystallography subsystem's Register function: the spacing calculator, the X-ray line
// table and the cell fit ("Параметры решётки").
namespace rpgui {
class TCommandRegistry;
void RegisterCrystallographyCommands(TCommandRegistry& registry);
}  // namespace rpgui
