// The image window: its controls at start, colour picks and reference positions by mouse,
// the colour spin edits, drawing with the four tools, the clipboard commands, a new picture,
// opening and saving pictures, saving the digitized profile and the option bars.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QImageReader>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "MainWindowTest.h"
#include "ScriptedModal.h"
#include "ScriptedPrompts.h"
#include "core/common/Error.h"
#include "core/files/TextFormats.h"
#include "core/formats/ProfileFormats.h"
#include "gui/digitizing/BitmapDimensions.h"
#include "gui/digitizing/ColorSwatch.h"
#include "gui/digitizing/GraphWin.h"
#include "gui/digitizing/PictureView.h"
#include "gui/shell/Application.h"
#include "gui/shell/Frame.h"
#include "gui/widgets/KVRadioGroup.h"

using rpgui::TFGraphWin;

namespace {

// A small white picture with two coloured pixels to pick.
QImage TwoPixelPicture() {
    // The size matters to the tests: (10, 5) and (20, 30) lie inside 60 by 40, while a click at
    // (100, 100) falls outside it.
    QImage img(60, 40, QImage::Format_RGB32);
    // A QImage made from a size starts with undefined pixels, so it is filled before the two
    // single pixels are set.
    img.fill(Qt::white);
    img.setPixel(10, 5, qRgb(200, 100, 50));
    img.setPixel(20, 30, qRgb(10, 20, 30));
    return img;
}

// QImage comparison takes the pixel format into account, and an image back from the clipboard or a
// file may have another one. Both sides are brought to RGB32 first, so size and colours decide.
// Alpha plays no part.
bool SamePixels(const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Dialog answers come from the scripted prompts: a test queues the answer
// first, then triggers the command that asks, then looks at the recorded calls.
class TestGraphWin : public MainWindowTest {
    Q_OBJECT
  public:
    TestGraphWin() : MainWindowTest(1200, 900) {}

  private:
    // Gives a window that is already a child of the main window. A null picture leaves the window
    // with its own blank one. Any other goes in through ReplacePicture, which sets no file name,
    // so such a window still counts as unsaved.
    TFGraphWin* NewWindow(const QImage& picture = QImage()) {
        auto* w = new TFGraphWin;
        main->AddChild(w);
        if (!picture.isNull()) w->ReplacePicture(picture);
        return w;
    }
    // The 1-based entry of a filter whose masks include `mask`.
    static int EntryOf(const QString& filter, const QString& mask) {
        const QList<rpgui::FilterEntry> entries = rpgui::ParseFilter(filter);
        // The masks are compared as whole strings. The result is 1-based to match the file type
        // numbers given to the prompts, so the entry at list index 5 is file type 6. That leaves 0
        // free to mean that no entry has the mask.
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].masks.contains(mask)) return i + 1;
        return 0;
    }

  private slots:
    void startsWithABlankPictureAndHiddenBars() {
        TFGraphWin* w = NewWindow();
        QCOMPARE(w->Picture().size(), QSize(200, 200));
        QCOMPARE(w->Picture().pixel(100, 100), qRgb(255, 255, 255));
        QVERIFY(w->PictureFileName().isEmpty());
        QCOMPARE(w->KVS1.Caption(), std::string("Оцифрованный массив"));
        // The comparison is of pointers: the window must offer its own KVS1, not a copy of it.
        QCOMPARE(w->OfferedArrays(), std::vector<rp::TKV_GetXY*>{&w->KVS1});
        QCOMPARE(w->StartColor(), rp::kBlack);
        QCOMPARE(w->EndColor(), rp::kBlack);
        QVERIFY(!w->PenBar->isVisible());
        QVERIFY(!w->OptionBar->isVisible());
        QCOMPARE(w->PenSize->minimum(), 0);
        QCOMPARE(w->PenSize->value(), 1);
        QCOMPARE(w->rgd->ItemIndex(), 0);
        // The extra parentheses are needed because QCOMPARE is a macro, and the commas inside the
        // braces would otherwise split its arguments.
        QCOMPARE(w->RGM->Items(), (QStringList{"Лево", "Право", "Верх", "Низ"}));
        QCOMPARE(w->ntl->maximum(), 10000);
        QCOMPARE(w->OptionBar->tabText(0), QStringLiteral("Цвета"));
        QCOMPARE(w->OptionBar->tabText(1), QStringLiteral("Привязки"));
        QCOMPARE(w->ANewPicture->text(), QStringLiteral("&Новая"));
        QCOMPARE(w->ASaveAsPicture->text(), QStringLiteral("Записать &как..."));
        QCOMPARE(w->ACut->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
        QCOMPARE(w->AWMF->text(), QStringLiteral("В караман, как WMF"));
        // "Редактировать" -> "График" has its three items.
        auto* graph = w->findChild<QMenu*>(QStringLiteral("MenuGraph"));
        // QVERIFY leaves the test on failure, so the null pointer is not used in the loop below.
        QVERIFY(graph);
        QStringList items;
        for (QAction* a : graph->actions()) items << a->text();
        QCOMPARE(items, (QStringList{"Удаление точек", "Сглаживание", "Отделение фона"}));
        // The image window alone does not digitize.
        w->Adigital->trigger();
        // No point was added, and the next check shows that no dialog or message came up either.
        QCOMPARE(w->KVS1.Count(), 0);
        QVERIFY(prompts->Calls().isEmpty());
    }

    void mouseClicksPickColoursAndReferences_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("rgm");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<uint>("start");
        QTest::addColumn<uint>("end");
        QTest::addColumn<QList<int>>("refs");  // ntl, ntr, ntv, ntn
        QTest::addColumn<bool>("drag");
        // A packed colour has red in the lowest byte, so this is 200 + 256 * 100 + 65536 * 50 =
        // 3302600. A QRgb has red and blue the other way round, so the two kinds of value must not
        // be mixed.
        const uint picked = rp::PixelColor(200, 100, 50);
        const QPoint at(10, 5);
        // In the start and end columns 0 is black, the colour both have in a new window, so it
        // stands for a colour the click left alone.
        QTest::newRow("shift") << int(Qt::ShiftModifier) << 0 << at << picked << 0u
                               << QList<int>{0, 0, 0, 0} << false;
        QTest::newRow("ctrl") << int(Qt::ControlModifier) << 0 << at << 0u << picked
                              << QList<int>{0, 0, 0, 0} << false;
        QTest::newRow("shift wins over ctrl")
            << int(Qt::ShiftModifier | Qt::ControlModifier) << 0 << at << picked << 0u
            << QList<int>{0, 0, 0, 0} << false;
        // The point has different coordinates so that a row shows which one was taken: left and
        // right store x = 17, top and bottom store y = 33. The rgm column chooses the field.
        QTest::newRow("alt left") << int(Qt::AltModifier) << 0 << QPoint(17, 33) << 0u << 0u
                                  << QList<int>{17, 0, 0, 0} << false;
        QTest::newRow("alt right") << int(Qt::AltModifier) << 1 << QPoint(17, 33) << 0u << 0u
                                   << QList<int>{0, 17, 0, 0} << false;
        QTest::newRow("alt top") << int(Qt::AltModifier) << 2 << QPoint(17, 33) << 0u << 0u
                                 << QList<int>{0, 0, 33, 0} << false;
        QTest::newRow("alt bottom") << int(Qt::AltModifier) << 3 << QPoint(17, 33) << 0u << 0u
                                    << QList<int>{0, 0, 0, 33} << false;
        // Without a modifier the press touches neither colours nor references. This is the one row
        // where Drawing() is true after the press.
        QTest::newRow("plain click starts a drag")
            << 0 << 0 << QPoint(17, 33) << 0u << 0u << QList<int>{0, 0, 0, 0} << true;
    }
    void mouseClicksPickColoursAndReferences() {
        QFETCH(int, modifiers);
        QFETCH(int, rgm);
        QFETCH(QPoint, at);
        QFETCH(uint, start);
        QFETCH(uint, end);
        QFETCH(QList<int>, refs);
        QFETCH(bool, drag);
        TFGraphWin* w = NewWindow(TwoPixelPicture());
        // The choice must be made before the press, since the press reads it to decide which
        // reference field gets the coordinate.
        w->RGM->SetItemIndex(rgm);
        // The press below is sent to the widget as a mouse event, so the window has to be on the
        // screen first. Tests that call ImageMouseDown directly do not need this wait.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::mousePress(w->Image, Qt::LeftButton, Qt::KeyboardModifiers(modifiers), at);
        QCOMPARE(w->StartColor(), rp::TPixelColor(start));
        QCOMPARE(w->EndColor(), rp::TPixelColor(end));
        QCOMPARE((QList<int>{w->ntl->value(), w->ntr->value(), w->ntv->value(), w->ntn->value()}),
                 refs);
        QCOMPARE(w->Drawing(), drag);
        // The swatches show the colours; a pick leaves the spin edits alone.
        QCOMPARE(w->Image1->Color(),
                 QColor(rp::ColorR(start), rp::ColorG(start), rp::ColorB(start)));
        QCOMPARE(w->se1->value(), 0);
        // The release is sent in all rows, and afterwards no drag may be left over, whether or not
        // the press began one.
        QTest::mouseRelease(w->Image, Qt::LeftButton, Qt::KeyboardModifiers(modifiers), at);
        QVERIFY(!w->Drawing());
    }

    void colourSpinEditsAndSwatches() {
        TFGraphWin* w = NewWindow(TwoPixelPicture());
        // The edits act as soon as their values change. The three together give 10 + 256 * 20 +
        // 65536 * 30 = 1971210 for the start colour, and the end colour stays black.
        w->se1->setValue(10);
        w->se2->setValue(20);
        w->se3->setValue(30);
        QCOMPARE(w->StartColor(), rp::TPixelColor(10 + 256 * 20 + 65536 * 30));
        QCOMPARE(w->EndColor(), rp::kBlack);
        // se6 is the highest byte of the end colour: 255 * 65536 = 0xFF0000, which is pure blue in
        // this packing.
        w->se6->setValue(255);
        QCOMPARE(w->EndColor(), rp::TPixelColor(0xFF0000));
        // Picks, then SB_R copies both swatch colours into the spin edits.
        w->ImageMouseDown(QPoint(10, 5), Qt::LeftButton, Qt::ShiftModifier);
        w->ImageMouseDown(QPoint(20, 30), Qt::LeftButton, Qt::ControlModifier);
        w->SB_R->click();
        QCOMPARE((QList<int>{w->se1->value(), w->se2->value(), w->se3->value()}),
                 (QList<int>{200, 100, 50}));
        QCOMPARE((QList<int>{w->se4->value(), w->se5->value(), w->se6->value()}),
                 (QList<int>{10, 20, 30}));
        // Changing an edit also sets the colour, as the first steps showed. While the edits are
        // filled one by one they can hold a mixture such as 200, 20, 30, so the picked colours are
        // checked again after the copy.
        QCOMPARE(w->StartColor(), rp::PixelColor(200, 100, 50));
        QCOMPARE(w->EndColor(), rp::PixelColor(10, 20, 30));
        // A colour pick outside the picture changes nothing.
        w->ImageMouseDown(QPoint(100, 100), Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(w->StartColor(), rp::PixelColor(200, 100, 50));
        // The colour button starts from the current colour; clicking a swatch gives the pen
        // its colour.
        prompts->QueueColor(QColor(1, 2, 3));
        w->SBColorStart->click();
        QCOMPARE(w->StartColor(), rp::PixelColor(1, 2, 3));
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::Color).size(), 1);
        // Image2 is the swatch of the end colour, so the pen gets 10, 20, 30 and not the 1, 2, 3
        // just chosen for the start.
        QTest::mouseClick(w->Image2, Qt::LeftButton);
        QCOMPARE(w->Pen().color(), QColor(10, 20, 30));
    }

    void dragDrawsTheShapeOnRelease_data() {
        QTest::addColumn<int>("tool");     // 0 line, 1 rectangle, 2 ellipse, 3 rounded rectangle
        QTest::addColumn<QRgb>("corner");  // pixel (10, 10), a corner of the spanned rectangle
        QTest::addColumn<QRgb>("edge");    // pixel (30, 10), the middle of its top side
        QTest::addColumn<QRgb>("centre");  // pixel (30, 20)
        // Black is the colour of the untouched pen, red is the brush colour the test chooses, and
        // white is the picture's ground where the shape does not reach.
        const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), red = qRgb(255, 0, 0);
        // The line falls 20 pixels over 40, so at x = 30 it is at y = 10 + 20 / 2 = 20. That makes
        // the centre black, while (30, 10) lies above the line and stays white.
        QTest::newRow("line") << 0 << black << white << black;  // from (10, 10) to (50, 30)
        QTest::newRow("rectangle") << 1 << black << black << red;
        // An ellipse touches the top side of its rectangle at the middle, so (30, 10) is outline
        // and the corner stays white.
        QTest::newRow("ellipse") << 2 << white << black << red;
        // The rounding cuts the corner away but leaves the straight part of the top side, so the
        // probes give the same colours as for the ellipse.
        QTest::newRow("rounded rectangle") << 3 << white << black << red;
    }
    void dragDrawsTheShapeOnRelease() {
        QFETCH(int, tool);
        QFETCH(QRgb, corner);
        QFETCH(QRgb, edge);
        QFETCH(QRgb, centre);
        TFGraphWin* w = NewWindow(TwoPixelPicture());
        // The order must match the numbers of the tool column, which are also the values
        // DrawingTool() returns.
        QAction* tools[] = {w->ALine, w->ARectangle, w->AEllipse, w->ARoundRect};
        tools[tool]->trigger();
        QVERIFY(tools[tool]->isChecked());
        QCOMPARE(int(w->DrawingTool()), tool);
        prompts->QueueColor(Qt::red);
        w->BrushColor->click();
        QCOMPARE(w->Brush().color(), QColor(Qt::red));
        // This copy keeps its pixels when the window later draws on its own picture, so it can
        // serve as the reference below.
        const QImage before = w->Picture();
        w->ImageMouseDown(QPoint(10, 10), Qt::LeftButton, Qt::NoModifier);
        // Two moves with different points make the rubber band be redrawn once. MovePt must then
        // hold the later point.
        w->ImageMouseMove(QPoint(40, 25));
        w->ImageMouseMove(QPoint(50, 30));
        // The rubber band is not part of the picture.
        QVERIFY(SamePixels(w->Picture(), before));
        QCOMPARE(w->MovePt(), QPoint(50, 30));
        // The shape enters the picture at the release, spanning the press point and this one.
        w->ImageMouseUp(QPoint(50, 30));
        QVERIFY(!w->Drawing());
        QCOMPARE(w->Picture().pixel(10, 10), corner);
        QCOMPARE(w->Picture().pixel(30, 10), edge);
        QCOMPARE(w->Picture().pixel(30, 20), centre);
        // The digitizing reads the new pixels.
        QCOMPARE(w->PictureRgb().Pixel(30, 10),
                 rp::PixelColor(qRed(edge), qGreen(edge), qBlue(edge)));
    }

    void penBarSetsStylesAndWidth() {
        TFGraphWin* w = NewWindow();
        // The entry is found by the style stored with it, not by its place in the list. If the
        // style were missing, findData would give -1 and the style checks below would fail.
        w->PenStyle->setCurrentIndex(w->PenStyle->findData(int(Qt::NoPen)));
        w->BrushStyle->setCurrentIndex(w->BrushStyle->findData(int(Qt::NoBrush)));
        w->PenSize->setValue(4);
        QCOMPARE(w->Pen().style(), Qt::NoPen);
        QCOMPARE(w->Pen().width(), 4);
        QCOMPARE(w->Brush().style(), Qt::NoBrush);
        // Neither pen nor brush: a rectangle leaves the picture as it was.
        w->ARectangle->trigger();
        const QImage before = w->Picture();
        w->ImageMouseDown(QPoint(10, 10), Qt::LeftButton, Qt::NoModifier);
        // There is no move between press and release: the release point alone fixes the far
        // corner.
        w->ImageMouseUp(QPoint(90, 90));
        QVERIFY(SamePixels(w->Picture(), before));
    }

    void movesShowTheCurrentPosition() {
        TFGraphWin* w = NewWindow();
        // The spy must exist before the mouse moves, as it records only signals sent after its
        // creation.
        QSignalSpy hints(w, &rpgui::TKVFormCommon::HintPublished);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::mouseMove(w->Image, QPoint(12, 34));
        // The hint may arrive later through the event loop, so this waits for it. The last hint is
        // read because earlier ones may have come in as well.
        QTRY_VERIFY(!hints.isEmpty());
        QCOMPARE(hints.last().at(0).toString(), QStringLiteral("Current: (12, 34)"));
    }

    void clipboardCommands() {
        QClipboard* cb = QApplication::clipboard();
        TFGraphWin* w = NewWindow(TwoPixelPicture());
        const QImage original = w->Picture();
        // Paste with nothing, or with only text, on the clipboard changes nothing.
        cb->clear();
        w->APaste->trigger();
        QVERIFY(SamePixels(w->Picture(), original));
        cb->setText(QStringLiteral("не картинка"));
        w->APaste->trigger();
        QVERIFY(SamePixels(w->Picture(), original));
        QVERIFY(prompts->Calls().isEmpty());
        // Copy puts the picture there; cut copies too, then paints the picture white.
        w->ACopy->trigger();
        QVERIFY(SamePixels(cb->image(), original));
        w->ACut->trigger();
        // This pixel was 200, 100, 50 before the cut, so white shows that the picture was painted
        // over. The paste below relies on that white ground.
        QCOMPARE(w->Picture().pixel(10, 5), qRgb(255, 255, 255));
        QCOMPARE(w->Picture().size(), original.size());
        // Paste draws a clipboard bitmap at the top-left corner; the size stays.
        QImage small(5, 5, QImage::Format_RGB32);
        small.fill(qRgb(0, 128, 0));
        cb->setImage(small);
        w->APaste->trigger();
        QCOMPARE(w->Picture().size(), original.size());
        QCOMPARE(w->Picture().pixel(0, 0), qRgb(0, 128, 0));
        QCOMPARE(w->Picture().pixel(4, 4), qRgb(0, 128, 0));
        QCOMPARE(w->Picture().pixel(5, 5), qRgb(255, 255, 255));
        QCOMPARE(w->PictureRgb().Pixel(0, 0), rp::PixelColor(0, 128, 0));
    }

    void newPictureAsksForItsDimensions() {
        ScriptedModal modal;
        TFGraphWin* w = NewWindow(TwoPixelPicture());
        // Style, width and colour are all moved away from their starting values. Otherwise the
        // checks at the end could not tell a kept setting from a reset one.
        w->PenStyle->setCurrentIndex(w->PenStyle->findData(int(Qt::DashLine)));
        w->PenSize->setValue(3);
        prompts->QueueColor(Qt::green);
        w->PenColor->click();
        // Cancel keeps the picture.
        modal.QueueResult(rpgui::mrCancel);
        w->ANewPicture->trigger();
        QCOMPARE(w->Picture().size(), QSize(60, 40));
        QString title;
        QSize prefilled;
        // The answer runs while the dialog is open and fills the local variables by reference. The
        // comparisons wait until afterwards, because QCOMPARE returns without a value and cannot
        // stand in a function that returns int.
        modal.Queue([&](rpgui::TKVFormCommon& f) {
            // The cast is unchecked and holds as long as the dialog shown is this class. The list
            // of shown dialogs is compared after the command.
            auto& d = static_cast<rpgui::TFBitmapDimensions&>(f);
            title = d.windowTitle();
            prefilled = QSize(d.WidthEdit->value(), d.HeightEdit->value());
            d.WidthEdit->setValue(320);
            d.HeightEdit->setValue(100);
            return int(rpgui::mrOk);
        });
        w->ANewPicture->trigger();
        QCOMPARE(modal.Shown(),
                 (QStringList{"rpgui::TFBitmapDimensions", "rpgui::TFBitmapDimensions"}));
        QCOMPARE(title, QStringLiteral("Bitmap Dimensions"));
        QCOMPARE(prefilled, QSize(60, 40));
        QCOMPARE(w->Picture().size(), QSize(320, 100));
        QCOMPARE(w->Picture().pixel(10, 5), qRgb(255, 255, 255));
        // The widget must grow with the picture, because mouse positions on it are used as pixel
        // coordinates.
        QCOMPARE(w->Image->size(), QSize(320, 100));
        QVERIFY(w->PictureFileName().isEmpty());
        // The canvas keeps pen style, pen width and brush style; its colours are new.
        QCOMPARE(w->Pen().style(), Qt::DashLine);
        QCOMPARE(w->Pen().width(), 3);
        QCOMPARE(w->Pen().color(), QColor(Qt::black));
    }

    void saveOfANewPictureAsksForTheName() {
        TFGraphWin* w = NewWindow(TwoPixelPicture());
        const QString filter = TFGraphWin::SavePictureFilter();
        // The PNG entry is looked up, so its place in the filter may change. BMP, in contrast,
        // must be the first entry.
        const int png = EntryOf(filter, QStringLiteral("*.png"));
        QVERIFY(png > 0);
        QVERIFY(EntryOf(filter, QStringLiteral("*.bmp")) == 1);
        QVERIFY(EntryOf(filter, QStringLiteral("*.tif")) > 0);
        // "Записать" without a file name is "Записать как..."; a name typed without an
        // extension gets the one of the file type chosen.
        prompts->QueueFile(Path("strip"), png);
        w->ASavePicture->trigger();
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile).size(), 1);
        QCOMPARE(w->PictureFileName(), Path("strip.png"));
        QCOMPARE(QImageReader(Path("strip.png")).format(), QByteArray("png"));
        // PNG loses nothing, so the file can be compared with the source pixel by pixel.
        QVERIFY(SamePixels(QImage(Path("strip.png")), TwoPixelPicture()));
        // With a name, "Записать" writes again without asking.
        w->ImageMouseDown(QPoint(0, 0), Qt::LeftButton, Qt::NoModifier);
        w->ImageMouseUp(QPoint(59, 0));
        w->ASavePicture->trigger();
        // The calls add up over the test, so a count still at 1 means that no second dialog was
        // shown.
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile).size(), 1);
        QCOMPARE(QImage(Path("strip.png")).pixel(30, 0), qRgb(0, 0, 0));
        // "Записать как..." proposes the current name and its file type; Cancel writes nothing.
        prompts->QueueFileCancel();
        w->ASaveAsPicture->trigger();
        const auto saves = prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile);
        // The recorded call holds what the dialog was opened with, which is how the proposed name
        // and file type can be checked although the answer was Cancel.
        QCOMPARE(saves.last().file.fileName, Path("strip.png"));
        QCOMPARE(saves.last().file.filterIndex, png);
        QCOMPARE(w->PictureFileName(), Path("strip.png"));
    }

    void saveFailuresShowAMessage() {
        TFGraphWin* w = NewWindow(TwoPixelPicture());
        // A format Qt cannot write: a message, nothing written, the name not taken.
        prompts->QueueFile(Path("strip.xyz"));
        w->ASaveAsPicture->trigger();
        QCOMPARE(prompts->Texts().size(), 1);
        QVERIFY(prompts->Texts().first().contains(Path("strip.xyz")));
        QVERIFY(!QFile::exists(Path("strip.xyz")));
        QVERIFY(w->PictureFileName().isEmpty());
        // A folder that does not exist: the error names the file.
        prompts->Clear();
        prompts->QueueFile(Path("missing/strip.bmp"));
        w->ASaveAsPicture->trigger();
        QCOMPARE(prompts->Texts().size(), 1);
        QVERIFY(prompts->Texts().first().contains(QStringLiteral("strip.bmp")));
    }

    void openReadsPicturesAndRejectsBrokenFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("bmp") << "strip.bmp";
        QTest::newRow("png") << "strip.png";
        // Writing and reading TIFF needs Qt's image format plugin for it. Without the plugin the
        // save at the start of the test fails.
        QTest::newRow("tiff") << "strip.tif";
    }
    void openReadsPicturesAndRejectsBrokenFiles() {
        QFETCH(QString, name);
        QVERIFY(TwoPixelPicture().save(Path(name)));
        TFGraphWin* w = NewWindow();
        // A width other than the starting 1 shows that opening a picture keeps the pen.
        w->PenSize->setValue(2);
        prompts->QueueFile(Path(name));
        w->AOpenPicture->trigger();
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
        QVERIFY(SamePixels(w->Picture(), TwoPixelPicture()));
        QCOMPARE(w->PictureFileName(), Path(name));
        QCOMPARE(w->Pen().width(), 2);
        const auto opens = prompts->CallsOf(ScriptedPrompts::CallKind::OpenFile);
        // section('.', 1) is the part after the first dot, so "strip.tif" gives the mask "*.tif",
        // which the open dialog must offer.
        QVERIFY(EntryOf(opens[0].file.filter, QStringLiteral("*.") + name.section('.', 1)) > 0);
        // A broken file: a message, the picture and its name stay.
        QFile bad(Path("broken.png"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // The bytes begin with the true PNG signature and no image follows. The file is thus
        // recognised as PNG and fails while it is being decoded.
        bad.write("\x89PNG\r\n\x1a\n not really");
        // Closing writes the buffered bytes to disk before the window reads the file.
        bad.close();
        prompts->QueueFile(Path("broken.png"));
        w->AOpenPicture->trigger();
        QCOMPARE(prompts->Texts().size(), 1);
        QVERIFY(prompts->Texts().first().contains(Path("broken.png")));
        QCOMPARE(prompts->Calls().last().msgKind, rpgui::MsgKind::Error);
        QVERIFY(SamePixels(w->Picture(), TwoPixelPicture()));
        QCOMPARE(w->PictureFileName(), Path(name));
    }

    void transparentPicturesAreLaidOverWhite() {
        QImage img(4, 4, QImage::Format_ARGB32);
        // Qt::transparent is black with zero alpha. Merely dropping the alpha would turn these
        // pixels black, so the white expected below needs real blending over a white ground.
        img.fill(Qt::transparent);
        img.setPixel(1, 1, qRgba(0, 0, 255, 255));
        TFGraphWin* w = NewWindow(img);
        QCOMPARE(w->Picture().pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(w->Picture().pixel(1, 1), qRgb(0, 0, 255));
    }

    void saveGraphAddsTheExtensionOfTheFileType() {
        TFGraphWin* w = NewWindow();
        w->KVS1.AddXY(1, 10);
        w->KVS1.AddXY(2, 20.5);
        w->KVS1.AddXY(3, 15);
        // File type 6 of the profile save dialog is "*.tf1".
        prompts->QueueFile(Path("profile"), 6);
        w->ASaveGraph->trigger();
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
        const auto saves = prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile);
        QCOMPARE(saves.size(), 1);
        // File type 6 is index 5 in the parsed list, since the types count from 1.
        QCOMPARE(rpgui::ParseFilter(saves[0].file.filter).at(5).masks, QStringList{"*.tf1"});
        QVERIFY(QFile::exists(Path("profile.tf1")));
        rp::TKV_GetXYBuffer back;
        // The file is read back by the reader that its extension selects, so a wrong extension or
        // a wrong format would both show here. The name is converted to the file system's encoding
        // first.
        rp::LoadByExtension(back, QFile::encodeName(Path("profile.tf1")).toStdString(), false);
        QCOMPARE(back.Count(), 3);
        // Points count from 0, so this is the second one added.
        QCOMPARE(back.GetY(1), 20.5);
        // A typed extension is kept; Cancel saves nothing.
        prompts->QueueFile(Path("profile.txt"), 6);
        w->ASaveGraph->trigger();
        QVERIFY(QFile::exists(Path("profile.txt")));
        QVERIFY(!QFile::exists(Path("profile.txt.tf1")));
        prompts->QueueFileCancel();
        w->ASaveGraph->trigger();
    }

    void optionButtonsShowTheBarsAndCloseCloses() {
        TFGraphWin* w = NewWindow();
        w->AVPen->trigger();
        QVERIFY(w->PenBar->isVisible());
        QVERIFY(!w->OptionBar->isVisible());
        // The two bars exclude each other: showing the options hides the pen bar and also releases
        // its button.
        w->AVopt->trigger();
        QVERIFY(!w->PenBar->isVisible());
        QVERIFY(w->OptionBar->isVisible());
        QVERIFY(!w->AVPen->isChecked());
        w->ANotOpt->trigger();
        QVERIFY(!w->PenBar->isVisible());
        QVERIFY(!w->OptionBar->isVisible());
        // "Закрыть" closes the window.
        QCOMPARE(main->ChildForms().size(), 1);
        w->AClose->trigger();
        // The window leaves the list through the event loop, so this waits. After that w must no
        // longer be used.
        QTRY_VERIFY(main->ChildForms().isEmpty());
    }

    void badReferenceValueIsAConversionError() {
        TFGraphWin* w = NewWindow();
        // A comma and a point are both accepted as the decimal sign: "2,5" gives 2.5 and "7.5"
        // gives 7.5.
        w->lce->setText(QStringLiteral("2,5"));
        w->rce->setText(QStringLiteral("7.5"));
        QCOMPARE(w->Settings().lce, 2.5);
        QCOMPARE(w->Settings().rce, 7.5);
        w->vce->setText(QStringLiteral("abc"));
        // The text is converted when the settings are read, so the error comes from Settings() and
        // not from typing. PositionSettings() reads the same field without throwing and gives 0
        // for it.
        QVERIFY_THROWS_EXCEPTION(rp::ConvertError, w->Settings());
        QCOMPARE(w->PositionSettings().vce, 0.0);
    }
};

// This makes the main function, with a QApplication for the widgets. The class is declared in a
// source file, so its generated moc code has to be included after it.
QTEST_MAIN(TestGraphWin)
#include "test_graphwin.moc"
