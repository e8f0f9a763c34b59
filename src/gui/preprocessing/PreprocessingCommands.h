#pragma once
// The processing subsystem's Register function: "Стандартная обработка".
namespace rpgui {
class TCommandRegistry;
void RegisterPreprocessingCommands(TCommandRegistry& registry);
}  // namespace rpgui
