#pragma once
// The command table of the main window: one entry per command. The table is the registry of
// the whole program; commands whose windows live elsewhere have no handler here and are
// connected by their subsystem's Register function (gui/shell/Commands.h). Captions, hints and
// menu captions are marked QT_TRANSLATE_NOOP("Commands", …) and shown in the interface language.
#include <vector>

namespace rpgui {

class TMainForm;

struct TCommandDef {
    const char* name;      // "ActionOpen"
    const char* category;  // "File", "Window", "calc", "utils", "Info", "demo"
    const char* caption;
    const char* hint;      // "short|long" or one text for both
    const char* shortcut;  // "Ctrl+O" or ""
    // Menu place: the menu path ("File", "File/Export"; "" = in no menu), the order in that
    // menu and whether a separator line comes before the item.
    const char* menu;
    int menuPos;
    bool menuSepBefore;
    // Tool-bar place: position (0 = not on the tool bar) and a separator before it.
    int toolPos;
    bool toolSepBefore;
    void (TMainForm::*handler)();  // the shell's own handler, or null
    bool (TMainForm::*update)();   // enabled-state rule of the shell, or null
    const char* menuCaption;       // caption of the menu item when it differs, or null
    int helpContext;
};

// Menus of the main menu and their submenus.
struct TMenuDef {
    const char* path;     // "File" (top level) or "File/Export" (a submenu)
    const char* caption;  // "&Файл", "Экспорт"
    int pos;              // order among the items of the parent menu (top level: in the bar)
    bool sepBefore;
    int helpContext;
};

const std::vector<TCommandDef>& CommandTable();
const std::vector<TMenuDef>& MenuTable();

}  // namespace rpgui
