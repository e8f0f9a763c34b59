#include "gui/radial/RadialCommands.h"

#include <QCoreApplication>

#include "gui/radial/URadial.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"

namespace rpgui {

void RegisterRadialCommands(TCommandRegistry& r) {
    // The chosen array becomes the working profile of a new window.
    r.Command("ARadialRasp", [](TMainForm& m) {
        OpenOnChosenArray<TFRadialRasp>(
            m,
            QCoreApplication::translate("Commands",
                                        "Выбор массива для расчета радиального распределения"),
            [](TFRadialRasp& w, const TChosenArray& a) { w.SetData(a.array, a.copyMode); });
    });
}

}  // namespace rpgui
