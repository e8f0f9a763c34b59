#pragma once
// The base of the window tests that run the program's main window:
//
//     class TestCalcMax : public MainWindowTest {
//         Q_OBJECT
//       public:
//         TestCalcMax() : MainWindowTest(1200, 800) {}   // size of the main window
//       private slots:
//         void refreshFillsTheTable() {
//             prompts->QueueAnswer(rpgui::Answer::Yes);
//             ChooseArray(source, rp::cmFragment);   // what the array selection answers
//             main->Execute(QStringLiteral("ACalcMaxOne"));
//             ... Path("table.tf4") ...               // a file in this test's scratch folder
//         }
//     };
//
// Once: the Russian locale (the decimal comma), scripted prompts, the program started and its
// main window shown; at the end the program is shut down. Around each test: a fresh scratch
// folder (the office exports write into its "export" subfolder), empty prompt records; after
// it the child windows are deleted, the array selection is the program's own again, and every
// scripted answer must have been used.
//
// A test that needs more around each test defines its own slot of the same name and calls
// the base's first: `void init() { MainWindowTest::init(); ... }`.
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "ScriptedPrompts.h"
#include "core/common/Language.h"
#include "gui/shell/Commands.h"

namespace rpgui {
class TMainForm;
}

class MainWindowTest : public QObject {
    Q_OBJECT
  public:
    explicit MainWindowTest(int width = 1200, int height = 800);
    ~MainWindowTest() override;

  protected:
    std::unique_ptr<ScriptedPrompts> prompts;
    rpgui::TMainForm* main = nullptr;
    // Prompts of the array selections answered by ChooseArray in this test, in order.
    QStringList askedPrompts;

    // A file of this test's scratch folder (the folder itself for an empty name).
    QString Path(const QString& name = QString()) const;
    // Until the end of the test every array selection answers with `array` and `mode`
    // (cmWhole when the command asks for the whole array), with `caption`, or the array's own
    // caption when it is empty.
    void ChooseArray(rp::TKV_GetXY& array, int mode = rp::cmWhole,
                     const QString& caption = QString());
    // The program shut down and started again in `language` (its translations installed; the
    // numbers in that language's locale: the decimal point in English), as a user who chose it
    // and started anew. Nothing happens when the program already speaks it.
    void RestartIn(rp::TLanguage language);

  protected slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

  private:
    int FWidth, FHeight;
    QLocale FLocale{QLocale::Russian, QLocale::Russia};
    std::unique_ptr<QTemporaryDir> FScratch;
    rpgui::ArraySelector FProgramSelector;
};

// Sets the locale of the numbers (the Russian one: the decimal comma), installs fresh scripted
// prompts, starts the program and shows its main window at the given size. False when the window
// was not exposed.
bool StartMainWindow(std::unique_ptr<ScriptedPrompts>& prompts, rpgui::TMainForm*& main, int width,
                     int height,
                     const QLocale& locale = QLocale(QLocale::Russian, QLocale::Russia));

// Deletes every child window of the main window and lets the deferred deletions run.
void CloseChildWindows(rpgui::TMainForm* main);
