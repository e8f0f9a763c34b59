// The three digitizing windows: what each adds to the image window, the profiles they
// produce from small generated pictures (curve following, picture scanning, plate
// photometry), calibration and column range, the colour range picked with the mouse, and the
// main window's commands that open them.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>

#include "MainWindowTest.h"
#include "ScriptedPrompts.h"
#include "gui/digitizing/UOpti2002.h"
#include "gui/digitizing/UScanPicture.h"
#include "gui/digitizing/Udifrac.h"
#include "gui/shell/Application.h"
#include "gui/shell/Frame.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVRadioGroup.h"

using namespace rpgui;

namespace {

QImage White(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// A horizontal line of `thickness` rows starting at row y, from column x0 to x1.
QImage HorizontalLine(int w, int h, int y, int x0, int x1, int thickness = 1,
                      QRgb color = qRgb(0, 0, 0)) {
    QImage img = White(w, h);
    for (int r = y; r < y + thickness; ++r)
        for (int x = x0; x <= x1; ++x) img.setPixel(x, r, color);
    return img;
}

struct Points {
    QList<double> x, y;
};
Points Of(const rp::TKV_GetXY& a) {
    Points p;
    for (int i = 0; i < a.Count(); ++i) {
        p.x << a.GetX(i);
        p.y << a.GetY(i);
    }
    return p;
}

}  // namespace

class TestDigitize : public MainWindowTest {
    Q_OBJECT
  public:
    TestDigitize() : MainWindowTest(1200, 900) {}

  private:
    template <class T>
    T* NewWindow(const QImage& picture) {
        auto* w = new T;
        main->AddChild(w);
        w->ReplacePicture(picture);
        return w;
    }

  private slots:

    void commandsOpenTheWindows_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("allPoints");   // has CBALL
        QTest::addColumn<bool>("plateEdits");  // has c_min, c_max
        QTest::addColumn<uint>("color");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("pointSize");
        QTest::newRow("strip") << "AScanLenta"
                               << "rpgui::TFDifrac"
                               << "Оцифровка дифрактограмм" << true << false << 0x0000FFu
                               << int(rp::SeriesStyle::Line) << 3;
        QTest::newRow("picture") << "AScanPicture"
                                 << "rpgui::TFScanPicture"
                                 << "Сканирование картинки" << true << false << 0xC0C0C0u
                                 << int(rp::SeriesStyle::Points) << 1;
        QTest::newRow("plate") << "AScanFoto"
                               << "rpgui::TFOpti2002"
                               << "Оцифровка " << false << true << 0x0000FFu
                               << int(rp::SeriesStyle::Line) << 3;
    }
    void commandsOpenTheWindows() {
        QFETCH(QString, command);
        QFETCH(QString, className);
        QFETCH(QString, caption);
        QFETCH(bool, allPoints);
        QFETCH(bool, plateEdits);
        QFETCH(uint, color);
        QFETCH(int, style);
        QFETCH(int, pointSize);
        QVERIFY(main->HasHandler(command));
        main->Execute(command);
        auto* w = qobject_cast<TFGraphWin*>(main->ActiveChild());
        QVERIFY(w);
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
        QCOMPARE(w->windowTitle(), caption);
        auto* cball = w->findChild<QCheckBox*>(QStringLiteral("CBALL"));
        QCOMPARE(cball != nullptr, allPoints);
        if (cball) {
            QCOMPARE(cball->text(), QStringLiteral("Все точки"));
            QVERIFY(cball->isChecked());
            QVERIFY(w->TSReferences->isAncestorOf(cball));
        }
        auto* cmin = w->findChild<QLineEdit*>(QStringLiteral("c_min"));
        QCOMPARE(cmin != nullptr, plateEdits);
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("c_max")) != nullptr, plateEdits);
        if (cmin) QVERIFY(w->TSColors->isAncestorOf(cmin));
        QCOMPARE(w->OptionBar->tabText(w->OptionBar->currentIndex()), QStringLiteral("Привязки"));
        QCOMPARE(w->Series1.Color, color);
        QCOMPARE(int(w->Series1.Style), style);
        QCOMPARE(w->Series1.PointSize, pointSize);
        QCOMPARE(w->OfferedArrays(), std::vector<rp::TKV_GetXY*>{&w->KVS1});
    }

    void stripFollowsAOnePixelLine() {
        // A black line at row 100 of a 300-row picture, columns 20 ... 219.
        auto* w = NewWindow<TFDifrac>(HorizontalLine(400, 300, 100, 20, 219));
        w->KVS1.AddXY(-5, -5);  // an old profile is replaced
        w->Adigital->trigger();
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
        const Points p = Of(w->KVS1);
        // One point per column except the last one, which does not continue.
        QCOMPARE(p.x.size(), 199);
        QCOMPARE(p.x.first(), 20.0);
        QCOMPARE(p.x.last(), 218.0);
        const double y = (1 - 100.0 / 302) * 100;
        for (double v : p.y) QCOMPARE(v, y);
        // The chart shows the new profile.
        QVERIFY(w->Chart1->BottomMin() <= 20 && w->Chart1->BottomMax() >= 218);
    }

    void allPointsKeepsEveryAcceptedPixel_data() {
        QTest::addColumn<bool>("strip");
        QTest::addColumn<bool>("allPoints");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("firstY");  // the first point: the lowest pixel of column 10
        // A line three rows thick (rows 100-102), columns 10 ... 29.
        const double low = (1 - 102.0 / 302) * 100;
        QTest::newRow("strip, all points") << true << true << 19 * 3 << low;
        QTest::newRow("strip, lowest pixel") << true << false << 19 << low;
        QTest::newRow("picture, all points") << false << true << 20 * 3 << low;
        QTest::newRow("picture, lowest pixel") << false << false << 20 << low;
    }
    void allPointsKeepsEveryAcceptedPixel() {
        QFETCH(bool, strip);
        QFETCH(bool, allPoints);
        QFETCH(int, count);
        QFETCH(double, firstY);
        const QImage picture = HorizontalLine(100, 300, 100, 10, 29, 3);
        TFDifrac* w = strip ? NewWindow<TFDifrac>(picture) : NewWindow<TFScanPicture>(picture);
        w->CBALL->setChecked(allPoints);
        w->Adigital->trigger();
        const Points p = Of(w->KVS1);
        QCOMPARE(p.x.size(), count);
        QCOMPARE(p.x.first(), 10.0);
        QCOMPARE(p.y.first(), firstY);
    }

    void shortPicturesGiveNoPoints() {
        // 50 rows: the scan starts at row H - 50 = 0 and row 0 is never examined.
        QImage black(40, 50, QImage::Format_RGB32);
        black.fill(Qt::black);
        for (TFDifrac* w : {NewWindow<TFDifrac>(black),
                            static_cast<TFDifrac*>(NewWindow<TFScanPicture>(black))}) {
            w->Adigital->trigger();
            QCOMPARE(w->KVS1.Count(), 0);
        }
        // With 51 rows row 1 is examined.
        QImage taller(40, 51, QImage::Format_RGB32);
        taller.fill(Qt::black);
        auto* w = NewWindow<TFScanPicture>(taller);
        w->Adigital->trigger();
        QCOMPARE(w->KVS1.Count(), 40);
    }

    void calibrationAndColumnRange() {
        // A dot at column 350, row 100; a second one outside the range at column 650.
        QImage picture = White(700, 300);
        picture.setPixel(350, 100, qRgb(0, 0, 0));
        picture.setPixel(650, 100, qRgb(0, 0, 0));
        auto* w = NewWindow<TFScanPicture>(picture);
        w->CBX->setChecked(true);
        w->ntl->setValue(100);
        w->lce->setText(QStringLiteral("20"));
        w->ntr->setValue(600);
        w->rce->setText(QStringLiteral("70"));
        w->CBY->setChecked(true);
        w->ntv->setValue(50);
        w->vce->setText(QStringLiteral("1000,5"));
        w->ntn->setValue(250);
        w->nce->setText(QStringLiteral("0"));
        w->rgd->SetItemIndex(rp::drLeftRight);
        w->Adigital->trigger();
        const Points p = Of(w->KVS1);
        QCOMPARE(p.x, QList<double>{45.0});
        QCOMPARE(p.y.size(), 1);
        QVERIFY(std::abs(p.y[0] - 750.375) < 1e-9);  // 0 + (1000.5 / -200) * (100 - 250)
        // The whole line takes both dots.
        w->rgd->SetItemIndex(rp::drWholeLine);
        w->Adigital->trigger();
        QCOMPARE(w->KVS1.Count(), 2);
    }

    void colourRangePickedWithTheMouse() {
        // A red line above a blue one; Shift and Ctrl on the red one select it alone.
        QImage picture = HorizontalLine(120, 300, 80, 0, 99, 1, qRgb(220, 0, 0));
        for (int x = 0; x <= 99; ++x) picture.setPixel(x, 200, qRgb(0, 0, 230));
        picture.setPixel(50, 80, qRgb(200, 10, 10));  // a slightly different red
        auto* w = NewWindow<TFDifrac>(picture);
        // With both colours black nothing matches.
        w->Adigital->trigger();
        QCOMPARE(w->KVS1.Count(), 0);
        w->ImageMouseDown(QPoint(10, 80), Qt::LeftButton, Qt::ShiftModifier);
        w->ImageMouseDown(QPoint(50, 80), Qt::LeftButton, Qt::ControlModifier);
        w->Adigital->trigger();
        const Points p = Of(w->KVS1);
        QCOMPARE(p.x.size(), 99);
        const double red = (1 - 80.0 / 302) * 100;
        for (double v : p.y) QCOMPARE(v, red);
    }

    void followsAGeneratedPeak() {
        // A Gaussian peak drawn as a one-pixel polyline; the picture scan with calibration
        // gives back the curve to the pixel.
        const int W = 300, H = 240, base = 180, height = 150;  // rows below H - 50 are not read
        QImage picture = White(W, H);
        auto rowOf = [&](int x) {
            return int(std::lround(base - height * std::exp(-std::pow((x - 150) / 25.0, 2))));
        };
        {
            QPainter p(&picture);
            p.setPen(QPen(Qt::black, 0));
            for (int x = 0; x + 1 < W; ++x) p.drawLine(x, rowOf(x), x + 1, rowOf(x + 1));
        }
        auto* w = NewWindow<TFScanPicture>(picture);
        w->CBALL->setChecked(false);
        w->CBX->setChecked(true);  // columns 0 ... 300 are 2θ 20 ... 50
        w->ntl->setValue(0);
        w->lce->setText(QStringLiteral("20"));
        w->ntr->setValue(300);
        w->rce->setText(QStringLiteral("50"));
        w->CBY->setChecked(true);  // rows 180 ... 30 are 0 ... 150 counts
        w->ntn->setValue(base);
        w->nce->setText(QStringLiteral("0"));
        w->ntv->setValue(base - height);
        w->vce->setText(QStringLiteral("150"));
        w->Adigital->trigger();
        const Points p = Of(w->KVS1);
        QCOMPARE(p.x.size(), W);
        for (int i = 0; i < W; ++i) {
            QCOMPARE(p.x[i], 20 + 0.1 * i);
            // The lowest pixel of the column: the curve's own row, or down to the row of a
            // neighbour where the line falls steeply.
            const int row = int(std::lround(base - p.y[i]));
            const int lowest =
                std::max({rowOf(i), rowOf(std::max(i - 1, 0)), rowOf(std::min(i + 1, W - 1))});
            QVERIFY2(std::abs(p.y[i] - (base - row)) < 1e-9 && row >= rowOf(i) && row <= lowest,
                     qPrintable(QString("column %1: %2").arg(i).arg(p.y[i])));
        }
        // The maximum is at 2θ = 35.
        const int top = int(std::max_element(p.y.begin(), p.y.end()) - p.y.begin());
        QVERIFY(std::abs(p.x[top] - 35) < 0.2);
    }

    void platePhotometryOfAGreyBand_data() {
        QTest::addColumn<QList<int>>("refs");  // ntl, ntr, ntv, ntn
        QTest::newRow("in order") << QList<int>{5, 30, 10, 20};
        QTest::newRow("reversed") << QList<int>{30, 5, 20, 10};
    }
    void platePhotometryOfAGreyBand() {
        QFETCH(QList<int>, refs);
        // A mid-grey band on rows 10 ... 20; black above it, white below.
        QImage picture = White(50, 40);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 50; ++x) picture.setPixel(x, y, qRgb(0, 0, 0));
        for (int y = 10; y <= 20; ++y)
            for (int x = 0; x < 50; ++x) picture.setPixel(x, y, qRgb(128, 128, 128));
        auto* w = NewWindow<TFOpti2002>(picture);
        w->ntl->setValue(refs[0]);
        w->ntr->setValue(refs[1]);
        w->ntv->setValue(refs[2]);
        w->ntn->setValue(refs[3]);
        w->lce->setText(QStringLiteral("не число"));  // the photometry reads no values
        w->CBX->setChecked(true);                     // nor the calibration
        w->Adigital->trigger();
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
        const Points p = Of(w->KVS1);
        QCOMPARE(p.x.size(), 26);
        QCOMPARE(p.x.first(), 5.0);
        QCOMPARE(p.x.last(), 30.0);
        for (double v : p.y) QVERIFY(std::abs(v - (1 - 384.0 / 765) * 100) < 1e-9);
    }

    void badReferenceValueStopsTheRun() {
        auto* w = NewWindow<TFDifrac>(HorizontalLine(100, 300, 100, 0, 50));
        w->Adigital->trigger();
        QCOMPARE(w->KVS1.Count(), 50);
        w->CBX->setChecked(true);
        w->rce->setText(QStringLiteral("7,5x"));
        w->Adigital->trigger();
        QCOMPARE(prompts->Texts().size(), 1);
        QCOMPARE(prompts->Calls().last().msgKind, MsgKind::Error);
        QCOMPARE(w->KVS1.Count(), 50);  // the profile stays as it was
    }
};

QTEST_MAIN(TestDigitize)
#include "test_digitize.moc"
