/*
 * Registers the command that lets the user choose an array and opens a processing window on it;
 * the window is added to the main form before SetData loads the chosen array.
 */
#include "gui/preprocessing/PreprocessingCommands.h"

#include <QCoreApplication>

#include "gui/preprocessing/Ukv_StandartCalc.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"

namespace rpgui {

void RegisterPreprocessingCommands(TCommandRegistry& r) {
    r.Command("ACalcStnd", [](TMainForm& m) {
        UseChosenArray(m, QCoreApplication::translate("Commands", "Выбор массива для обработки"),
                       false, [&](const TChosenArray& a) {
                           auto* w = CreateCommon<Tf_Standart_calc>();
                           m.AddChild(w);
                           w->SetData(a.array, a.caption, a.copyMode);
                       });
    });
}

}  // namespace rpgui
