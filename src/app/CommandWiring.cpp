/*
 * Collects the commands of the GUI subsystems into one registry and installs it for the whole
 * program. The registry is filled completely before it is handed over, so the shell never receives
 * a partial list.
 */
#include "app/CommandWiring.h"

#include "gui/crystallography/CrystallographyCommands.h"
#include "gui/digitizing/DigitizingCommands.h"
#include "gui/fitting/FittingCommands.h"
#include "gui/peaks/PeaksCommands.h"
#include "gui/preprocessing/PreprocessingCommands.h"
#include "gui/radial/RadialCommands.h"
#include "gui/series/SeriesCommands.h"
#include "gui/shell/Commands.h"
#include "gui/shell/ShellCommands.h"
#include "gui/windows/WindowsCommands.h"

namespace rpgui {

void RegisterProgramCommands(TCommandRegistry& registry) {
    RegisterShellCommands(registry);
    RegisterWindowsCommands(registry);
    RegisterPreprocessingCommands(registry);
    RegisterPeaksCommands(registry);
    RegisterFittingCommands(registry);
    RegisterRadialCommands(registry);
    RegisterSeriesCommands(registry);
    RegisterCrystallographyCommands(registry);
    RegisterDigitizingCommands(registry);
}

void WireProgramCommands() {
    // This guard keeps a repeated call from replacing the installed registry.
    if (ProgramCommandsWired()) return;
    TCommandRegistry registry;
    RegisterProgramCommands(registry);
    // Moved because the local registry is not needed afterwards.
    SetProgramCommands(std::move(registry));
}

}  // namespace rpgui
