/*
 * Ties the fitting windows to the program's command names. Three commands first ask for an array
 * and then open a window on it, one opens a window without data, and one shows the form made at
 * start-up. Each array window receives the chosen array, its caption and the copy mode the user
 * picked.
 */
#include "gui/fitting/FittingCommands.h"

#include <QCoreApplication>

#include "core/fitting/UKV_Optimization.h"
#include "gui/fitting/UCalcMaxDiv.h"
#include "gui/fitting/UCalcMaxOne.h"
#include "gui/fitting/UDivisionProfile.h"
#include "gui/fitting/UModelProfile.h"
#include "gui/fitting/Unit1.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"

namespace rpgui {

void RegisterFittingCommands(TCommandRegistry& r) {
    r.Command("ACalcMaxOne", [](TMainForm& m) {
        OpenOnChosenArray<TFCalcMaxOne>(
            m, QCoreApplication::translate("Commands", "Выбор массива для обработки"),
            [](TFCalcMaxOne& w, const TChosenArray& a) {
                w.SetData(a.array, a.caption, a.copyMode);
            });
    });
    r.Command("ADiv", [](TMainForm& m) {
        OpenOnChosenArray<TFCalcMaxDiv>(
            m, QCoreApplication::translate("Commands", "Выбор массива для обработки"),
            [](TFCalcMaxDiv& w, const TChosenArray& a) {
                // Both this window's AssignData and its SetData take the same arguments and do the
                // same work.
                w.AssignData(a.array, a.caption, a.copyMode);
            });
    });
    r.Command("ADivKvorn", [](TMainForm& m) {
        OpenOnChosenArray<TFDivisionProfile>(
            m, QCoreApplication::translate("Commands", "Выбор массива для обработки (Kvorn)"),
            [](TFDivisionProfile& w, const TChosenArray& a) {
                w.SetData(a.array, a.caption, a.copyMode);
            });
    });
    r.Command("AModelProfile", [](TMainForm& m) { m.AddChild(new TFModelProfile); });
    // Created at start-up, after the array-selection dialog. The notices of every minimiser
    // of the program (no target handler) go through the prompt service from then on.
    r.StartupForm(StartDemoOpti39, [] {
        // Set before the form is created, so the handler is already in place for whatever
        // minimiser comes first.
        rp::TKV_Optimization::DefaultNotice = &ShowMinimiserNotice;
        EnsureCommonForm(FDemoOpti39);
    });
    // "Методы оптимизации" shows the window modally.
    r.Command("AModel1", [](TMainForm&) { ShowCommonForm(FDemoOpti39); });
}

}  // namespace rpgui
