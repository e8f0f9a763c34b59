#pragma once
// The fitting subsystem's Register function: single maximum, decomposition, modelling,
// division and the minimiser demonstration.
namespace rpgui {
class TCommandRegistry;
void RegisterFittingCommands(TCommandRegistry& registry);
}  // namespace rpgui
