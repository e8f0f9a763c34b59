#pragma once
// The series of patterns: the window "Серия профилей".
namespace rpgui {
class TCommandRegistry;
void RegisterSeriesCommands(TCommandRegistry& registry);
}  // namespace rpgui
