// Scanner acquisition when the scanner library reaches no scanner (the tests' SANE
// configuration with no backend): a clear message, no dialog, the picture as it was.
#include <QAction>
#include <QLocale>
#include <QTest>
#include <memory>

#include "ScriptedModal.h"
#include "ScriptedPrompts.h"
#include "app/CommandWiring.h"
#include "gui/digitizing/GraphWin.h"
#include "gui/digitizing/SaneScanner.h"
#include "gui/shell/Application.h"
#include "gui/shell/Frame.h"

using namespace rpgui;

// Runs the scan command of a graph window from start-up to shutdown in a single test, with
// scripted prompts and a scripted modal in place of the user. The window first gets a picture of
// one known colour, so the recorded prompts, dialogs and pixels can be compared once the action
// has returned.
class TestScannerNoDevice : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        qputenv("SANE_CONFIG_DIR", QByteArray(RPROFILE_TEST_DATA "/sane/none"));
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }

    void noScannerIsAClearMessage() {
        ScriptedPrompts prompts;
        ScriptedModal modal;
        WireProgramCommands();
        TMainForm* main = StartUp();
        auto* w = new TFGraphWin;
        main->AddChild(w);
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(qRgb(1, 2, 3));
        w->ReplacePicture(picture);
        w->AScanPicture->trigger();
        // The test runs in builds with and without the scanner library; they differ only in the
        // text expected.
        const QString expected =
            ScannerLibraryBuiltIn() ? ScannerNoDeviceText() : ScannerNoLibraryText();
        QCOMPARE(prompts.Texts(), QStringList{expected});
        QCOMPARE(prompts.Calls().first().msgKind, MsgKind::Error);
        QVERIFY(modal.Shown().isEmpty());
        QVERIFY(w->Picture() == picture);
        ShutDown();
    }
};

QTEST_MAIN(TestScannerNoDevice)
#include "test_scanner_nodevice.moc"
