/*
 * Describes the main window's commands and menus as data, in two constant tables. One holds a row
 * for each command, with its texts, shortcut, places in the menu and on the tool bar, and the
 * TMainForm methods bound to it; the other holds the menus those commands sit in. The two are
 * joined by text: a command's menu field must match a menu path letter for letter, or be empty for
 * a command with no menu. Nothing here creates actions or widgets; callers read the rows through
 * the returned references.
 */
#include "gui/shell/CommandTable.h"

#include "gui/shell/Frame.h"

namespace rpgui {

// clang-format off
const std::vector<TCommandDef>& CommandTable() {
    using M = TMainForm;
    // Rows are filled by position, so a value put in the wrong column may still compile. The
    // position fields, not the row order, state the place: in "Окна" the vertical tiling has 2 and
    // the horizontal 3, though their rows come the other way round. Nonzero tool bar positions run
    // from 1 to 22 without repeats, while 0 is shared by many rows and so is no slot. A null
    // handler or update means that no TMainForm method is bound here; code using a row must test
    // the pointer before calling through it.
    static const std::vector<TCommandDef> table = {
    // name                category  caption                                         hint                                            key      menu                       pos sep   tool sep   handler                    update                   menu caption             help
    {"ActionNew",          "File",   "&New",                                         "Создать",                                      "",      "Файл",                     1, false,  1, false, &M::ActionNewExecute,     nullptr,                 nullptr,                 0},
    {"ActionOpen",         "File",   "&Open...",                                     "Открыть",                                      "Ctrl+O","Файл",                     2, false,  2, false, &M::ActionOpenExecute,    nullptr,                 nullptr,                 0},
    {"ActionSave",         "File",   "&Save",                                        "Сохранение",                                   "Ctrl+S","Файл",                     3, false,  4, false, &M::ActionSaveExecute,    &M::ActionSaveUpdate,    nullptr,                 0},
    {"ActionSaveAs",       "File",   "Save &As...",                                  "Сохранить как",                                "",      "Файл",                     4, false,  0, false, &M::ActionSaveAsExecute,  &M::ActionSaveAsUpdate,  nullptr,                 0},
    {"ActionClose",        "Window", "&Close",                                       "",                                             "",      "Файл",                     5, false,  6, false, nullptr,                  nullptr,                 nullptr,                 0},
    {"ActionArrange",      "Window", "&Arrange Icons",                               "",                                             "",      "",                         0, false,  0, false, nullptr,                  nullptr,                 nullptr,                 0},
    {"ActionCascade",      "Window", "&Cascade",                                     "",                                             "",      "Окна",                     1, false,  0, false, nullptr,                  nullptr,                 nullptr,                 0},
    {"ActionTileHorizontal","Window","Tile &Horizontal",                             "",                                             "",      "Окна",                     3, false,  0, false, nullptr,                  nullptr,                 nullptr,                 0},
    {"ActionTileVertical", "Window", "Tile &Vertical",                               "",                                             "",      "Окна",                     2, false,  0, false, nullptr,                  nullptr,                 nullptr,                 0},
    {"ActionMinimizeAll",  "Window", "&Minimize All",                                "",                                             "",      "Окна",                     4, false,  0, false, nullptr,                  nullptr,                 nullptr,                 0},
    {"AWord",              "File",   "Экспорт в Word",                               "Экспорт в Word",                               "",      "Файл/Экспорт",             3, true,   7, true,  nullptr,                  nullptr,                 nullptr,                 0},
    {"AExcel",             "File",   "Экспорт в Excel",                              "Экспорт в Excel",                              "",      "Файл/Экспорт",             2, true,   8, false, nullptr,                  nullptr,                 nullptr,                 0},
    {"ATxt",               "File",   "Экспорт в TXT",                                "Экспорт в TXT",                                "",      "Файл/Экспорт",             1, false,  9, false, nullptr,                  nullptr,                 nullptr,                 0},
    {"ASaveMaxData",       "File",   "Сохранить данные как...",                      "Сохранить данные как...",                      "",      "Файл/Экспорт",             4, true,   5, false, nullptr,                  nullptr,                 nullptr,                 0},
    {"AImport",            "File",   "Импорт из файлов старого и чужих стандартов",  "Импорт из файлов старых и чужих стандартов",   "",      "Файл/Импорт",              1, false,  3, false, nullptr,                  nullptr,                 nullptr,                 0},
    {"AExit",              "File",   "Выход",                                        "Выход из программы",                           "",      "Файл",                     8, true,  22, true,  &M::AExitExecute,         nullptr,                 nullptr,                 0},
    {"ACalcStnd",          "calc",   "Стандартная обработка",                        "Стандартная обработка",                        "",      "Расчет",                   1, false, 10, true,  nullptr,                  nullptr,                 nullptr,                 0},
    {"ACalcMaxOne",        "calc",   "Параметры одиночного максимума",               "Параметры одиночного максимума",               "",      "Расчет",                   2, true,  11, false, nullptr,                  nullptr,                 nullptr,                 0},
    {"ADiv",               "calc",   "Разделение",                                   "Разделение накладывающихся максимумов",        "",      "Расчет",                   3, true,  12, false, nullptr,                  nullptr,                 nullptr,               903},
    {"ADivKvorn",          "calc",   "Разделение сложного профиля (Kvorn)",          "Разделение сложного профиля (Kvorn)",          "",      "Расчет",                   4, false, 13, false, nullptr,                  nullptr,                 nullptr,                 0},
    {"ARadialRasp",        "calc",   "Функция радиального распределения",            "Расчет функции радиального распределения",     "",      "Расчет",                   5, true,  14, false, nullptr,                  nullptr,                 nullptr,                 0},
    {"AMif22",             "calc",   "MИФ 22",                                       "MИФ 22",                                       "",      "Расчет",                   6, true,  15, false, nullptr,                  nullptr,                 nullptr,                 0},
    {"AFur",               "calc",   "Разложение в ряд Фурье",                       "Разложение в ряд Фурье",                       "",      "Расчет",                   7, true,   0, false, nullptr,                  nullptr,                 nullptr,                 0},
    {"ASeries",            "calc",   "Серия профилей",                               "Серия профилей|Последовательная подгонка серии профилей", "", "Расчет",          8, true,   0, false, nullptr,                  nullptr,                 nullptr,               904},
    {"AScanFoto",          "utils",  "Оцифровка фотопластинок",                      "Оцифровка фотопластинок",                      "",      "Утилиты/Оцифровка",        1, false, 16, true,  nullptr,                  nullptr,                 nullptr,                 0},
    {"AScanLenta",         "utils",  "Сканирование с ленты",                         "Сканирование с диаграмной ленты",              "",      "Утилиты/Оцифровка",        2, false, 17, false, nullptr,                  nullptr,                 nullptr,                 0},
    {"AScanPicture",       "utils",  "Сканирование картинки",                        "",                                             "",      "Утилиты/Оцифровка",        3, false,  0, false, nullptr,                  nullptr,                 nullptr,                 0},
    {"AModelProfile",      "utils",  "Моделирование профиля",                        "Моделирование профиля",                        "",      "Утилиты/Моделирование",    1, false, 18, false, nullptr,                  nullptr,                 nullptr,                 0},
    {"ACalc_DTeta",        "utils",  "Расчет d и teta (гексагональная)",             "Расчет d и teta  (гексагональная)",            "",      "Утилиты/Расчет d и teta",  1, false,  0, false, nullptr,                  nullptr,                 nullptr,                 0},
    {"AEDParam",           "utils",  "Пераметры программы",                          "",                                             "",      "Утилиты",                  4, false,  0, false, &M::AEDParamExecute,      nullptr,                 "Параметры программы",   0},
    {"AAbout",             "Info",   "О программе",                                  "Информация о программе",                       "",      "Информация",               1, false, 19, true,  &M::AAboutExecute,        nullptr,                 nullptr,                 1},
    {"AHelp1",             "Info",   "Помощь",                                       "Помощь",                                       "",      "Информация",               2, false, 20, false, &M::AHelp1Execute,        nullptr,                 nullptr,                 0},
    {"Abd1",               "Info",   "Рентгеновские линии",                          "",                                             "",      "Информация/База данных",   1, false, 21, true,  nullptr,                  nullptr,                 nullptr,                 0},
    {"AModel1",            "demo",   "Методы оптимизации",                           "",                                             "",      "Демонстрашки",             1, false,  0, false, nullptr,                  nullptr,                 nullptr,                 0},
    };
    // The table is built at the first call and lives until the program ends, so references to its
    // rows stay valid and each call returns the same object. To add a command to "Окна", give it
    // that menu path and position 5, since 1 to 4 are taken, with tool bar position 0 or the next
    // free number, 23.
    return table;
}

// Gives the menu tree as a flat list. A slash in the path separates a parent from its child, so
// "Файл/Экспорт" is the submenu "Файл/Экспорт" inside "Файл"; no path here goes deeper than two
// levels. The top-level rows all stand before the nested ones, so a single pass in row order meets
// each parent before its children. Keep that order when adding a menu, and add the parent's row
// too if it is new.
const std::vector<TMenuDef>& MenuTable() {
    // Submenus share one run of positions with the commands of the same parent. In "Файл" the
    // commands hold 1 to 5 and 8, and the two submenus fill 6 and 7; in "Утилиты" the submenus
    // hold 1 to 3 and a command has 4. A new entry therefore needs a number free in both tables.
    // The path is the key and the caption is the visible text: "Утилиты/Оцифровка" is shown as
    // "Оцифровка изображений". A caption can change alone, but a changed path must also be changed
    // in its command rows and in the paths of its submenus.
    static const std::vector<TMenuDef> table = {
    // path                       caption                    pos  sep   help
    {"Файл",                      "&Файл",                    1, false,   0},
    {"Окна",                      "&Окна",                    2, false,   0},
    {"Расчет",                    "&Расчет",                  3, false,   0},
    {"Утилиты",                   "&Утилиты",                 4, false, 901},
    {"Информация",                "&Информация",              5, false,   0},
    {"Демонстрашки",              "Демонстрашки",             6, false,   0},
    {"Файл/Экспорт",              "Экспорт",                  6, true,    0},
    {"Файл/Импорт",               "Импорт",                   7, true,    0},
    {"Утилиты/Оцифровка",         "Оцифровка изображений",    1, false, 900},
    {"Утилиты/Моделирование",     "Моделирование ",           2, false,   0},
    {"Утилиты/Расчет d и teta",   "Расчет d и teta",          3, false,   0},
    {"Информация/База данных",    "База данных",              3, false,   0},
    };
    // As with the commands, the list is built once and shared by all callers; being constant, it
    // cannot be used to record changes made to the menus at run time.
    return table;
}
// clang-format on

}  // namespace rpgui
