#pragma once
// The peaks subsystem's Register function: the Fourier and MIF 22 windows.
namespace rpgui {
class TCommandRegistry;
void RegisterPeaksCommands(TCommandRegistry& registry);
}  // namespace rpgui
