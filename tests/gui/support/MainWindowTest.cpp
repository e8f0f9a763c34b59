/*
 * Runs the real main window under a test and puts shared state back between tests. The locale and
 * scripted prompts are in place before the program starts, and its own array selector is
 * remembered right after. Each test gets emptied queues and a new scratch folder; its cleanup
 * restores that selector and requires the queued answers to be used up. A change of language goes
 * through the same shutdown and start.
 */
#include "MainWindowTest.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "app/CommandWiring.h"
#include "core/model/UKV_GetXY.h"
#include "gui/shell/Application.h"
#include "gui/shell/Frame.h"
#include "gui/shell/Language.h"
#include "gui/shell/UDM.h"

bool StartMainWindow(std::unique_ptr<ScriptedPrompts>& prompts, rpgui::TMainForm*& main, int width,
                     int height, const QLocale& locale) {
    QLocale::setDefault(locale);
    // `prompts` must be empty here: the new object is built before an old one is destroyed, and
    // the old one's destructor would then replace the new service.
    prompts = std::make_unique<ScriptedPrompts>();
    rpgui::WireProgramCommands();
    main = rpgui::StartUp();
    main->resize(width, height);
    main->show();
    return QTest::qWaitForWindowExposed(main);
}

void CloseChildWindows(rpgui::TMainForm* main) {
    for (QMdiSubWindow* s : main->MdiArea()->subWindowList()) delete s;
    QCoreApplication::processEvents();
}

MainWindowTest::MainWindowTest(int width, int height) : FWidth(width), FHeight(height) {}

MainWindowTest::~MainWindowTest() = default;

QString MainWindowTest::Path(const QString& name) const {
    return name.isEmpty() ? FScratch->path() : FScratch->filePath(name);
}

void MainWindowTest::ChooseArray(rp::TKV_GetXY& array, int mode, const QString& caption) {
    // The selector refers to `array` itself, so the array must live until cleanup() puts the
    // program's selector back.
    rpgui::SetArraySelector(
        [this, &array, mode, caption](const QString& prompt, rpgui::TKVFormCommon*, bool wholeOnly,
                                      rp::TKV_GetXY*& out, QString& outCaption, int& copyMode) {
            askedPrompts << prompt;
            out = &array;
            outCaption = caption.isEmpty() ? QString::fromStdString(array.Caption()) : caption;
            copyMode = wholeOnly ? rp::cmWhole : mode;
            return 1;
        });
}

void MainWindowTest::RestartIn(rp::TLanguage language) {
    if (main && rp::InterfaceLanguage() == language) return;
    cleanupTestCase();
    QVERIFY(rpgui::InstallTranslations(*qApp, language));
    FLocale = language == rp::TLanguage::English ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                 : QLocale(QLocale::Russian, QLocale::Russia);
    initTestCase();
}

void MainWindowTest::initTestCase() {
    QVERIFY(StartMainWindow(prompts, main, FWidth, FHeight, FLocale));
    FProgramSelector = rpgui::GetArraySelector();
}

void MainWindowTest::cleanupTestCase() {
    rpgui::SetArraySelector(FProgramSelector);
    rpgui::ShutDown();
    main = nullptr;
    // Released last, so anything asked during the shutdown still reaches the scripted service.
    prompts.reset();
}

void MainWindowTest::init() {
    prompts->Clear();
    askedPrompts.clear();
    FScratch = std::make_unique<QTemporaryDir>();
    QVERIFY(FScratch->isValid());
    rpgui::DM().SetExportFolder(Path(QStringLiteral("export")));
    QVERIFY(QDir().mkpath(Path(QStringLiteral("export"))));
}

void MainWindowTest::cleanup() {
    CloseChildWindows(main);
    rpgui::SetArraySelector(FProgramSelector);
    // A failed QCOMPARE returns at once, so the check comes after the restoring steps.
    QCOMPARE(prompts->Pending(), 0);
}
