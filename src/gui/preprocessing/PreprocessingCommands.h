#pragma once
// "Стандартная обработка".
namespace rpgui {
class TCommandRegistry;
void RegisterPreprocessingCommands(TCommandRegistry& registry);
}  // namespace rpgui
