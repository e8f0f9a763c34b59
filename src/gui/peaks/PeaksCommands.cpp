/*
 * Binds two command names to handlers that ask the user for an array and pass it to a new window
 * through a callback. The Fourier window takes it through SetData, the MIF 22 window straight into
 * its XY array.
 */
#include "gui/peaks/PeaksCommands.h"

#include <QCoreApplication>

#include "gui/peaks/UCalcMIF.h"
#include "gui/peaks/UCalcMaxFur.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"

namespace rpgui {

void RegisterPeaksCommands(TCommandRegistry& r) {
    r.Command("AFur", [](TMainForm& m) {
        OpenOnChosenArray<TFCalcMaxFur>(
            m, QCoreApplication::translate("Commands", "Выбор массива для разложения в ряд Фурье"),
            [](TFCalcMaxFur& w, const TChosenArray& a) {
                w.SetData(a.array, a.caption, a.copyMode);
            });
    });
    // The chosen array is copied into a new MIF 22 window; its chart keeps its title.
    r.Command("AMif22", [](TMainForm& m) {
        OpenOnChosenArray<TFCalcMIF>(
            m, QCoreApplication::translate("Commands", "Выбор массива для обработки MIF22"),
            [](TFCalcMIF& w, const TChosenArray& a) {
                // This bypasses SetData, so a.caption is not used and the window caption gains no
                // array name.
                rp::CopyByMode(w.XY, a.array, a.copyMode);
                w.XY.Refresh();
            });
    });
}

}  // namespace rpgui
