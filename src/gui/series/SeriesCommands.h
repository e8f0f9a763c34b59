#pragma once
// The series subsystem's Register function: the window "Серия профилей".
namespace rpgui {
class TCommandRegistry;
void RegisterSeriesCommands(TCommandRegistry& registry);
}  // namespace rpgui
