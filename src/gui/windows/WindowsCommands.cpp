#include "gui/windows/WindowsCommands.h"

#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/UDM.h"
#include "gui/windows/UKV_DA1.h"
#include "gui/windows/Uimport.h"
#include "gui/windows/Ukv_DA3.h"
#include "gui/windows/Ukv_datachart.h"

namespace rpgui {

void RegisterWindowsCommands(TCommandRegistry& r) {
    r.Document(".DA3", [] { return new TFKV_DA3; });
    r.Document(".DA1", [] { return new TFKV_da1; });
    // A .da2 file opens in the data window with the fields of its record layout.
    r.Document(".DA2", [] {
        auto* w = new TFKV_datachart;
        w->SetChartBound(true);
        w->SetFileDialogs(QStringLiteral("*.da2|*.da2"), QStringLiteral("da2"));
        return w;
    });
    r.Command("AImport", [](TMainForm& m) { m.AddChild(new TFImport); });
    r.Command("ASaveMaxData", [](TMainForm& m) {
        UseChosenArray(m, QStringLiteral("Выбор массива для сохранения в файл"), true,
                       [](const TChosenArray& a) { DM().SaveArrayAs(a.array); });
    });
}

}  // namespace rpgui
