#include "gui/shell/ShellCommands.h"

#include "gui/shell/Commands.h"
#include "gui/shell/UDM_Export.h"
#include "gui/shell/USelectData.h"
#include "gui/shell/uKVFormCommon.h"

namespace rpgui {

void RegisterShellCommands(TCommandRegistry& r) {
    r.Command("AWord", [](TMainForm& m) { ExportCommand(m, true); });
    r.Command("AExcel", [](TMainForm& m) { ExportCommand(m, false); });
    // Created hidden after the main window, and installed as the selection behind AskArray.
    r.StartupForm(StartSelectData, [] {
        EnsureCommonForm(FSelectData);
        SetArraySelector(&SelectArray);
    });
}

}  // namespace rpgui
