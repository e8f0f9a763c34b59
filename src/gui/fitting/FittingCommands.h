#pragma once
// Single maximum, decomposition, modelling, division and the minimiser demonstration.
namespace rpgui {
class TCommandRegistry;
void RegisterFittingCommands(TCommandRegistry& registry);
}  // namespace rpgui
