// Scanner acquisition through SANE's test backend (a virtual scanner enabled by the tests'
// SANE configuration folder): the scanner dialog, a scan that replaces the picture in each
// mode, Cancel, and the assembly of scanner frames into a picture.
#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <memory>
#include <string>

#ifdef RPROFILE_HAVE_SANE
#include <dlfcn.h>
#include <link.h>
#endif

#include "MainWindowTest.h"
#include "ScriptedModal.h"
#include "ScriptedPrompts.h"
#include "gui/digitizing/GraphWin.h"
#include "gui/digitizing/SaneScanner.h"
#include "gui/digitizing/UScanSource.h"
#include "gui/shell/Application.h"
#include "gui/shell/Frame.h"
#include "gui/shell/Language.h"

using namespace rpgui;

namespace {

QSet<QRgb> Colours(const QImage& img) {
    QSet<QRgb> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) out.insert(img.pixel(x, y));
    return out;
}

// SANE unloads its backends in sane_exit. The test backend's reader thread can be stopped
// before it frees its line buffer (it depends on timing, so it shows on a loaded machine);
// once the backend is unloaded, LeakSanitizer cannot name the module of that allocation and
// the suppression of tests/sanitizer/lsan.supp cannot match it. Taking one more reference
// with RTLD_NODELETE keeps the backend mapped until the process ends. Returns whether the
// backend was found.
bool KeepTestBackendLoaded() {
#ifdef RPROFILE_HAVE_SANE
    TScannerSession session;  // loads the backends of the configuration
    if (!session.Ok() || session.Devices().isEmpty()) return false;
    std::string path;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const char* name = info->dlpi_name;
            if (name && std::strstr(name, "libsane-test.so")) {
                *static_cast<std::string*>(out) = name;
                return 1;
            }
            return 0;
        },
        &path);
    return !path.empty() && dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#else
    return false;
#endif
}

}  // namespace

class TestScanner : public MainWindowTest {
    Q_OBJECT
  public:
    TestScanner() : MainWindowTest(1000, 800) {}

  private slots:
    void initTestCase() {
        // Read once, when the scanner library first starts.
        qputenv("SANE_CONFIG_DIR", QByteArray(RPROFILE_TEST_DATA "/sane"));
        if (ScannerLibraryBuiltIn()) QVERIFY(KeepTestBackendLoaded());
        MainWindowTest::initTestCase();
    }
    void init() {
        if (!ScannerLibraryBuiltIn()) QSKIP("built without the scanner library");
        MainWindowTest::init();
    }

    void scanReplacesThePicture_data() {
        QTest::addColumn<QString>("mode");  // SANE name of the mode chosen
        QTest::newRow("colour") << "Color";
        QTest::newRow("grey") << "Gray";
    }
    void scanReplacesThePicture() {
        QFETCH(QString, mode);
        // A window showing a picture file.
        QImage old(30, 20, QImage::Format_RGB32);
        old.fill(Qt::white);
        const QString file = Path("old.png");
        QVERIFY(old.save(file));
        auto* w = new TFGraphWin;
        main->AddChild(w);
        w->LoadPicture(file);
        w->PenSize->setValue(5);

        ScriptedModal modal;
        QStringList listed, modes;
        QString preset;
        modal.Queue([&](TKVFormCommon& f) {
            auto& d = static_cast<TFScanSource&>(f);
            for (int i = 0; i < d.DeviceList->count(); ++i) listed << d.DeviceList->item(i)->text();
            for (int i = 0; i < d.ModeBox->count(); ++i) modes << d.ModeBox->itemText(i);
            preset = d.ModeBox->currentText();
            d.ModeBox->setCurrentIndex(d.ModeBox->findData(mode));
            d.ResolutionEdit->setValue(50);
            return int(mrOk);
        });
        w->AScanPicture->trigger();
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
        QCOMPARE(modal.Shown(), QStringList{"rpgui::TFScanSource"});
        QCOMPARE(listed.size(), 1);
        QVERIFY2(listed[0].endsWith(QStringLiteral("test:0")), qPrintable(listed[0]));
        // The modes of the virtual scanner, colour preset.
        QCOMPARE(modes.size(), 2);
        QVERIFY(modes.contains(QStringLiteral("Цветной")));
        QVERIFY(modes.contains(QStringLiteral("Оттенки серого")));
        QCOMPARE(preset, QStringLiteral("Цветной"));
        // 40 mm x 30 mm at 50 dots per inch.
        const QImage& pic = w->Picture();
        QVERIFY2(std::abs(pic.width() - 79) <= 1 && std::abs(pic.height() - 59) <= 1,
                 qPrintable(QString("%1 x %2").arg(pic.width()).arg(pic.height())));
        QCOMPARE(w->PictureRgb().Width(), pic.width());
        const QSet<QRgb> colours = Colours(pic);
        bool coloured = false;
        for (QRgb c : colours) coloured |= qRed(c) != qGreen(c) || qGreen(c) != qBlue(c);
        QCOMPARE(coloured, mode == "Color");
        QVERIFY(colours.size() > 1);
        // A scan is a new picture: "Записать" asks for a file instead of replacing old.png.
        QVERIFY(w->PictureFileName().isEmpty());
        QCOMPARE(w->Pen().width(), 5);
        QVERIFY(QImage(file) == old.convertToFormat(QImage(file).format()));
    }

    // The modes are named in the language of the run, whichever named them first.
    void modeNamesInTheLanguageOfTheRun() {
        QCOMPARE(TFScanSource::ModeCaption(QStringLiteral("Color")), QStringLiteral("Цветной"));
        QVERIFY(InstallTranslations(*qApp, rp::TLanguage::English));
        const QString english = TFScanSource::ModeCaption(QStringLiteral("gray"));
        const QString unknown = TFScanSource::ModeCaption(QStringLiteral("Infrared"));
        InstallTranslations(*qApp, rp::TLanguage::Russian);
        QCOMPARE(english, QStringLiteral("Greyscale"));
        QCOMPARE(unknown, QStringLiteral("Infrared"));
    }

    void cancelKeepsThePicture() {
        auto* w = new TFGraphWin;
        main->AddChild(w);
        ScriptedModal modal;
        modal.QueueResult(mrCancel);
        w->AScanPicture->trigger();
        QCOMPARE(modal.Shown().size(), 1);
        QCOMPARE(w->Picture().size(), QSize(200, 200));
        QVERIFY(prompts->Calls().isEmpty());
    }

    void sessionScansWithoutTheDialog() {
        TScannerSession session;
        QVERIFY(session.Ok());
        const QList<TScanDevice> devices = session.Devices();
        QCOMPARE(devices.size(), 1);
        QCOMPARE(devices[0].Name, QStringLiteral("test:0"));
        QImage picture;
        QString error;
        TScanRequest r;
        r.Device = QStringLiteral("test:0");
        r.Resolution = 100;  // the device's own mode
        QVERIFY2(session.Scan(r, picture, error), qPrintable(error));
        QVERIFY(std::abs(picture.width() - 157) <= 1);
        // A device that does not exist: a message naming it.
        r.Device = QStringLiteral("nosuch:0");
        QVERIFY(!session.Scan(r, picture, error));
        QVERIFY(error.contains(QStringLiteral("nosuch:0")));
    }

    void framesMakeOnePicture() {
        // Grey, 8 bits: one byte a pixel, two spare bytes at each line's end.
        {
            TScanImageBuilder b;
            QString e;
            QVERIFY(b.BeginFrame({TScanFrame::Gray, 8, 3, 5, 2}, e));
            const uint8_t d[] = {0, 128, 255, 9, 9, 10, 20, 30, 9, 9, 77};  // a byte too many
            b.AddData(d, sizeof d);
            QVERIFY(b.EndFrame(e));
            QCOMPARE(b.Result().size(), QSize(3, 2));
            QCOMPARE(b.Result().pixel(1, 0), qRgb(128, 128, 128));
            QCOMPARE(b.Result().pixel(2, 1), qRgb(30, 30, 30));
        }
        // Line art: a set bit is black, the first pixel in the highest bit.
        {
            TScanImageBuilder b;
            QString e;
            QVERIFY(b.BeginFrame({TScanFrame::Gray, 1, 10, 2, 1}, e));
            const uint8_t d[] = {0x80, 0x40};
            b.AddData(d, 2);
            QVERIFY(b.EndFrame(e));
            QCOMPARE(b.Result().pixel(0, 0), qRgb(0, 0, 0));
            QCOMPARE(b.Result().pixel(1, 0), qRgb(255, 255, 255));
            QCOMPARE(b.Result().pixel(9, 0), qRgb(0, 0, 0));
        }
        // Colour, 16 bits a sample in host order; the line count unknown in advance.
        {
            TScanImageBuilder b;
            QString e;
            QVERIFY(b.BeginFrame({TScanFrame::Rgb, 16, 1, 6, -1}, e));
            const uint16_t s[] = {0xFFFF, 0x8000, 0x0100, 0x1234, 0, 0};
            uint8_t d[sizeof s];
            std::memcpy(d, s, sizeof s);
            b.AddData(d, 7);  // lines arrive in pieces
            b.AddData(d + 7, sizeof s - 7);
            QVERIFY(b.EndFrame(e));
            QCOMPARE(b.Result().size(), QSize(1, 2));
            QCOMPARE(b.Result().pixel(0, 0), qRgb(255, 128, 1));
            QCOMPARE(b.Result().pixel(0, 1), qRgb(0x12, 0, 0));
        }
        // One frame per channel.
        {
            TScanImageBuilder b;
            QString e;
            const uint8_t r[] = {10, 11}, g[] = {20, 21}, bl[] = {30, 31};
            for (auto [frame, data] :
                 {std::pair{TScanFrame::Red, r}, std::pair{TScanFrame::Green, g},
                  std::pair{TScanFrame::Blue, bl}}) {
                QVERIFY(b.BeginFrame({frame, 8, 2, 2, 1}, e));
                b.AddData(data, 2);
                QVERIFY(b.EndFrame(e));
            }
            QCOMPARE(b.Result().pixel(1, 0), qRgb(11, 21, 31));
        }
    }

    void unreadableFramesAreRefused_data() {
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("sent");  // bytes sent; -1: BeginFrame must refuse
        QTest::newRow("4 bits") << int(TScanFrame::Gray) << 4 << 8 << 4 << 1 << -1;
        QTest::newRow("line too short") << int(TScanFrame::Rgb) << 8 << 10 << 29 << 1 << -1;
        QTest::newRow("no pixels") << int(TScanFrame::Gray) << 8 << 0 << 0 << 1 << -1;
        QTest::newRow("too wide") << int(TScanFrame::Gray) << 8 << 40000 << 40000 << 1 << -1;
        QTest::newRow("no complete line") << int(TScanFrame::Gray) << 8 << 10 << 10 << 3 << 9;
    }
    void unreadableFramesAreRefused() {
        QFETCH(int, frame);
        QFETCH(int, depth);
        QFETCH(int, pixels);
        QFETCH(int, bytes);
        QFETCH(int, lines);
        QFETCH(int, sent);
        TScanImageBuilder b;
        QString e;
        const bool begun = b.BeginFrame({TScanFrame(frame), depth, pixels, bytes, lines}, e);
        if (sent < 0) {
            QVERIFY(!begun);
        } else {
            QVERIFY(begun);
            const std::vector<uint8_t> d(size_t(sent), 0);
            b.AddData(d.data(), d.size());
            QVERIFY(!b.EndFrame(e));
        }
        QVERIFY(!e.isEmpty());
        QVERIFY(b.Result().isNull());
    }
};

QTEST_MAIN(TestScanner)
#include "test_scanner.moc"
