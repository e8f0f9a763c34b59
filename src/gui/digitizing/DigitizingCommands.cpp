/*
 * Binds three command names to functions that create a digitizing window and hand it to the main
 * form as a child, a new window on each run.
 */
#include "gui/digitizing/DigitizingCommands.h"

#include "gui/digitizing/UOpti2002.h"
#include "gui/digitizing/UScanPicture.h"
#include "gui/digitizing/Udifrac.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"

namespace rpgui {

void RegisterDigitizingCommands(TCommandRegistry& r) {
    r.Command("AScanFoto", [](TMainForm& m) { m.AddChild(new TFOpti2002); });
    r.Command("AScanLenta", [](TMainForm& m) { m.AddChild(new TFDifrac); });
    r.Command("AScanPicture", [](TMainForm& m) { m.AddChild(new TFScanPicture); });
}

}  // namespace rpgui
