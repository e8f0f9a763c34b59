/*
 * Ties command names to actions on the main form: adding a calculator window, calling Abd1Execute,
 * or opening a TFCellFit on a chosen array, which receives the array with its caption and copy
 * mode.
 */
#include "gui/crystallography/CrystallographyCommands.h"

#include <QCoreApplication>

#include "gui/crystallography/UCalc_dt1.h"
#include "gui/crystallography/UCellFit.h"
#include "gui/crystallography/Udbf_edit.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"

namespace rpgui {

void RegisterCrystallographyCommands(TCommandRegistry& r) {
    r.Command("ACalc_DTeta", [](TMainForm& m) { m.AddChild(new TFCalc_dt1); });
    r.Command("Abd1", [](TMainForm& m) { Abd1Execute(m); });
    r.Command("ACellFit", [](TMainForm& m) {
        OpenOnChosenArray<TFCellFit>(
            m, QCoreApplication::translate("Commands", "Выбор массива для обработки"),
            [](TFCellFit& w, const TChosenArray& a) { w.SetData(a.array, a.caption, a.copyMode); });
    });
}

}  // namespace rpgui
