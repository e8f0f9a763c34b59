#pragma once
// Start-up and clean-up of the GUI tests that run the program's main window:
//
//     std::unique_ptr<ScriptedPrompts> prompts;
//     rpgui::TMainForm* main = nullptr;
//     void initTestCase() { QVERIFY(StartMainWindow(prompts, main, 1000, 700)); }
//     void cleanupTestCase() { rpgui::ShutDown(); }
//     void init() { prompts->Clear(); }
//     void cleanup() {
//         CloseChildWindows(main);
//         QCOMPARE(prompts->Pending(), 0);   // every scripted answer was asked for
//     }
#include <memory>

#include "ScriptedPrompts.h"

namespace rpgui {
class TMainForm;
}

// Sets the Russian locale (the decimal comma), installs fresh scripted prompts, starts the
// program and shows its main window at the given size. False when the window was not exposed.
bool StartMainWindow(std::unique_ptr<ScriptedPrompts>& prompts, rpgui::TMainForm*& main, int width,
                     int height);

// Deletes every child window of the main window and lets the deferred deletions run.
void CloseChildWindows(rpgui::TMainForm* main);
