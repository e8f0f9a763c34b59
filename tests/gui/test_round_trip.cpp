// Every format the program writes, read back through the windows that read profiles: the data
// window the main window opens for a file (.da1, .da2, .da3) and the import window. Each shows
// the points written, within what the format stores.
#include <QTest>

#include "../core/support_written_formats.h"
#include "MainWindowTest.h"
#include "core/files/TextFormats.h"
#include "core/formats/ProfileFormats.h"
#include "gui/shell/Frame.h"
#include "gui/shell/QtText.h"
#include "gui/windows/Uimport.h"
#include "gui/windows/Ukv_datachart.h"

using namespace rpgui;

class TestRoundTrip : public MainWindowTest {
    Q_OBJECT
  public:
    TestRoundTrip() : MainWindowTest(1000, 700) {}

  private slots:
    void everyWrittenFormatThroughTheWindows() {
        rp::TKV_GetXYBuffer written;
        FillRoundTripProfile(written);
        int dataWindows = 0, imports = 0;
        for (const WrittenFormat& f : WrittenFormats()) {
            const QString path = Path(QStringLiteral("p") + QString::fromStdString(f.ext));
            rp::SaveByExtension(written, ToFileName(path));

            // Open: a data window for the binary kinds, a text window for the others.
            TKVFormCommon* opened = main->LoadFile(path);
            QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
            if (auto* w = qobject_cast<TFKV_datachart*>(opened)) {
                ++dataWindows;
                QCOMPARE(
                    QString::fromStdString(ProfileDifference(written, w->KV_GetXYforSeries1, f)),
                    QString());
            }

            if (rp::HasReaderForExtension(ToFileName(path))) {
                ++imports;
                auto* w = new TFImport;
                main->AddChild(w);
                w->LoadFromFile(path);
                QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
                QCOMPARE(QString::fromStdString(ProfileDifference(written, w->KV_XY, f)),
                         QString());
            }
            CloseChildWindows(main);
        }
        QCOMPARE(dataWindows, 4);  // .da1, .da2, .da3, .s2d
        QVERIFY(imports >= 6);     // .txt, .tf1, .tx5, .frm, .da3, .s2d at least
    }
};

QTEST_MAIN(TestRoundTrip)
#include "test_round_trip.moc"
