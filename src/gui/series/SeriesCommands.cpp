/*
 * Binds the command ASeries to opening a new TFSeries window in the main window.
 */
#include "gui/series/SeriesCommands.h"

#include "gui/series/USeries.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"

namespace rpgui {

void RegisterSeriesCommands(TCommandRegistry& r) {
    r.Command("ASeries", [](TMainForm& m) { m.AddChild(new TFSeries); });
}

}  // namespace rpgui
