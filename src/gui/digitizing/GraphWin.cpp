/*
 * Holds a picture that can be opened, scanned, pasted, drawn on and saved, with a chart for the
 * profile digitized from it. Changes to FImage end in PictureChanged, which resizes the view and
 * drops the cached pixel copy that colour picking uses. Mouse clicks go through
 * rp::PictureMouseDown, which decides between picking a colour, moving a reference position and
 * starting a shape; the shape enters FImage only on release. A digitizing window calls
 * SetDigitizer for its look and ShowProfile for its result, which reaches the chart through KVS1
 * and Series1. Command handlers report failures by throwing, and RunGuarded surrounds them.
 */
#include "gui/digitizing/GraphWin.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Language.h"
#include "core/model/NearestPoint.h"
#include "gui/digitizing/BitmapDimensions.h"
#include "gui/digitizing/ColorSwatch.h"
#include "gui/digitizing/PictureFile.h"
#include "gui/digitizing/PictureView.h"
#include "gui/digitizing/UScanSource.h"
#include "gui/shell/AppHint.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/QtText.h"
#include "gui/shell/UDM.h"
#include "gui/widgets/ChartCommands.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVRadioGroup.h"

namespace rpgui {

namespace {

QColor ToQColor(rp::TPixelColor c) {
    return QColor(rp::ColorR(c), rp::ColorG(c), rp::ColorB(c));
}

// Only red, green and blue are carried over, so an alpha value chosen in a colour dialog is lost.
rp::TPixelColor FromQColor(const QColor& c) {
    return rp::PixelColor(c.red(), c.green(), c.blue());
}

// ---- pen and brush styles of the pen bar ---------------------------------------------------

struct TPenStyleItem {
    // The enum value travels as the combo item's data, so the handlers in BuildPenBar read the
    // style from the item and not from its position.
    Qt::PenStyle style;
    const char* text;
};
// The solid line must stay first. The combo selects item 0 while it is filled, before its signal
// is connected, and so has to agree with the solid FPen the constructor sets. The texts are only
// marked here; BuildPenBar translates them with tr in the same context.
const TPenStyleItem kPenStyles[] = {
    {Qt::SolidLine, QT_TRANSLATE_NOOP("rpgui::TFGraphWin", "Сплошная")},
    {Qt::DashLine, QT_TRANSLATE_NOOP("rpgui::TFGraphWin", "Штрих")},
    {Qt::DotLine, QT_TRANSLATE_NOOP("rpgui::TFGraphWin", "Пунктир")},
    {Qt::DashDotLine, QT_TRANSLATE_NOOP("rpgui::TFGraphWin", "Штрих-пунктир")},
    {Qt::DashDotDotLine, QT_TRANSLATE_NOOP("rpgui::TFGraphWin", "Штрих-пунктир-пунктир")},
    {Qt::NoPen, QT_TRANSLATE_NOOP("rpgui::TFGraphWin", "Нет")},
};

struct TBrushStyleItem {
    Qt::BrushStyle style;
    const char* text;
};
// The first entry has to match the initial style of FBrush for the same reason as in the pen
// table: filling the combo does not change the brush.
const TBrushStyleItem kBrushStyles[] = {
    {Qt::SolidPattern, QT_TRANSLATE_NOOP("rpgui::TFGraphWin", "Сплошная")},
    {Qt::NoBrush, QT_TRANSLATE_NOOP("rpgui::TFGraphWin", "Нет")},
    {Qt::HorPattern, QT_TRANSLATE_NOOP("rpgui::TFGraphWin", "Горизонтальная")},
    {Qt::VerPattern, QT_TRANSLATE_NOOP("rpgui::TFGraphWin", "Вертикальная")},
    {Qt::FDiagPattern, QT_TRANSLATE_NOOP("rpgui::TFGraphWin", "Прямая диагональ")},
    {Qt::BDiagPattern, QT_TRANSLATE_NOOP("rpgui::TFGraphWin", "Обратная диагональ")},
    {Qt::CrossPattern, QT_TRANSLATE_NOOP("rpgui::TFGraphWin", "Клетка")},
    {Qt::DiagCrossPattern, QT_TRANSLATE_NOOP("rpgui::TFGraphWin", "Косая клетка")},
};

// The line runs at mid-height of the 36 x 14 pixmap, the same size BuildPenBar gives the combo's
// icons, so the dash pattern is not scaled.
QIcon PenStyleIcon(Qt::PenStyle s) {
    QPixmap pm(36, 14);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 2, s));
    p.drawLine(2, 7, 34, 7);
    return QIcon(pm);
}

// The grey frame keeps the sample visible for the empty brush, which would otherwise be a plain
// white icon.
QIcon BrushStyleIcon(Qt::BrushStyle s) {
    QPixmap pm(36, 14);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(QBrush(Qt::black, s));
    p.drawRect(1, 1, 33, 11);
    return QIcon(pm);
}

QIcon ColorIcon(const QColor& c) {
    QPixmap pm(16, 16);
    pm.fill(c);
    QPainter p(&pm);
    p.setPen(Qt::darkGray);
    // A rectangle outline of one pixel covers one pixel more than its width and height, so 15 x 15
    // from the origin just fills the border of the 16 x 16 pixmap.
    p.drawRect(0, 0, 15, 15);
    return QIcon(pm);
}

// Icons of the drawing tools.
QIcon ToolIcon(rp::TDrawingTool tool) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x30, 0x60), 2));
    p.setBrush(QColor(0xc8, 0xd8, 0xf0));
    const QRectF r(3, 5, 18, 14);
    switch (tool) {
        case rp::TDrawingTool::Line:
            p.drawLine(QPointF(3, 20), QPointF(21, 4));
            break;
        case rp::TDrawingTool::Rectangle:
            p.drawRect(r);
            break;
        case rp::TDrawingTool::Ellipse:
            p.drawEllipse(r);
            break;
        case rp::TDrawingTool::RoundRect:
            p.drawRoundedRect(r, 5, 4);
            break;
    }
    return QIcon(pm);
}

// Picture formats in the order the dialogs list them: the common ones first.
QStringList OrderedFormats(const QList<QByteArray>& supported) {
    // Suffixes are lowered and made unique first, then the preferred ones are taken in this order
    // and the others follow alphabetically. For example, BMP, jpeg, webp, png, ico becomes bmp,
    // png, jpeg, ico, webp.
    static const QStringList preferred = {"bmp", "png", "tif", "tiff", "jpg", "jpeg", "gif"};
    QStringList all;
    for (const QByteArray& f : supported) {
        const QString s = QString::fromLatin1(f).toLower();
        if (!all.contains(s)) all << s;
    }
    QStringList out;
    for (const QString& p : preferred)
        if (all.contains(p)) out << p;
    QStringList rest;
    for (const QString& s : all)
        if (!out.contains(s)) rest << s;
    rest.sort();
    return out + rest;
}

// One filter entry per format; two spellings of one format share an entry.
QString FormatEntries(const QStringList& formats, QStringList* allMasks) {
    // Formats are grouped by the name found here, and a format without an entry is named by its
    // suffix in capitals. For tif, tiff, png the result is "TIFF|*.tif;*.tiff|PNG|*.png": tiff is
    // put in done together with tif and makes no second entry.
    static const QList<QPair<QString, QString>> names = {
        {"bmp", "Bitmaps"}, {"png", "PNG"},   {"tif", "TIFF"},  {"tiff", "TIFF"},
        {"jpg", "JPEG"},    {"jpeg", "JPEG"}, {"gif", "GIF"},   {"webp", "WebP"},
        {"ppm", "PPM"},     {"pgm", "PGM"},   {"pbm", "PBM"},   {"ico", "Icons"},
        {"xpm", "XPM"},     {"xbm", "XBM"},   {"svg", "SVG"},   {"svgz", "SVG"},
        {"tga", "TGA"},     {"wbmp", "WBMP"}, {"icns", "ICNS"}, {"jp2", "JPEG 2000"},
    };
    auto nameOf = [&](const QString& f) {
        for (const auto& n : names)
            if (n.first == f) return n.second;
        return f.toUpper();
    };
    QStringList entries, done;
    for (const QString& f : formats) {
        if (done.contains(f)) continue;
        const QString name = nameOf(f);
        QStringList masks;
        for (const QString& g : formats)
            if (nameOf(g) == name) {
                masks << QStringLiteral("*.") + g;
                done << g;
            }
        // The caller that wants an "all pictures" entry collects the masks here; the save filter
        // passes null.
        if (allMasks) *allMasks << masks;
        entries << name << masks.join(QLatin1Char(';'));
    }
    return entries.join(QLatin1Char('|'));
}

// The 1-based entry of a save filter whose masks hold the extension of `fileName` (1 if none).
int FilterIndexOf(const QString& filter, const QString& fileName) {
    // The suffix is lowered because the masks are lower case: with the filter
    // "Bitmaps|*.bmp|PNG|*.png", the name "a.PNG" gives the mask "*.png" and the index 2. An empty
    // name matches no such mask and gives 1.
    const QString mask = QStringLiteral("*.") + QFileInfo(fileName).suffix().toLower();
    const QList<FilterEntry> entries = ParseFilter(filter);
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].masks.contains(mask)) return i + 1;
    return 1;
}

// Caption, hint and shortcut come from the command table, and an empty hint or shortcut is left
// unset. A name the table does not have still gives an action, with nothing but its object name.
QAction* MakeCommand(QObject* owner, const char* name) {
    const rp::TGraphWinCommand* c = rp::FindGraphWinCommand(name);
    auto* a = new QAction(owner);
    a->setObjectName(ToQString(name));
    if (!c) return a;
    a->setText(ToQString(rp::Tr(c->Caption)));
    if (*c->Hint) SetHint(a, ToQString(rp::Tr(c->Hint)));
    if (*c->Shortcut) {
        a->setShortcut(QKeySequence(ToQString(c->Shortcut)));
        // The shortcut fires only while the focus is in the widget that holds the action or in one
        // of its children, so several image windows can be open without their Cut, Copy and Paste
        // shortcuts becoming ambiguous. The action must therefore be added to a widget, which
        // BuildCommands does for those three.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    return a;
}

QSpinBox* MakeSpin(QWidget* parent, const char* name, int min, int max, int value) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(ToQString(name));
    // The range is set before the value, since setValue clamps to the range in force at that
    // moment.
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

QLineEdit* MakeValueEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(ToQString(name));
    // The field starts with a number, so Settings has something to parse before the user types a
    // reference value.
    e->setText(QStringLiteral("0"));
    e->setMinimumWidth(70);
    return e;
}

}  // namespace

// ---- the image window --------------------------------------------------------------------------

TFGraphWin::TFGraphWin(QWidget* parent) : TKVFormCommon(parent) {
    // Closing deletes the window, so it has to be created with new and must not be used after a
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Картинка"));
    SetHelpPage(QStringLiteral("digitizing.html"));

    FImage = QImage(rp::graphwin::kNewPictureWidth, rp::graphwin::kNewPictureHeight,
                    QImage::Format_RGB32);
    FImage.fill(Qt::white);
    FPen = QPen(Qt::black, rp::graphwin::kPenWidthInitial, Qt::SolidLine);
    // Mitred joins give drawn rectangles square corners; Qt's default join would bevel them when
    // the pen is wide.
    FPen.setJoinStyle(Qt::MiterJoin);
    FBrush = QBrush(Qt::white, Qt::SolidPattern);

    // The picture in a scroll box, the profile chart below it.
    Image = new TPictureView(this);
    Image->setObjectName(QStringLiteral("Image"));
    ScrollBox1 = new QScrollArea;
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // The view keeps the size PictureChanged gives it, that of the picture, and the scroll bars
    // reach whatever does not fit.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setBackgroundRole(QPalette::Dark);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1->setWidget(Image);

    Chart1 = new TKVChart;
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->SetLegendVisible(false);
    Chart1->SetBottomTitle(tr("X (по привязке)"));
    Chart1->SetLeftTitle(tr("Y (по привязке)"));
    Series1.Title = rp::Tr(rp::graphwin::kProfileCaption);
    Series1.Color = 0x0000FF;
    Series1.ShowInLegend = false;
    // The chart draws Series1 and the array KVS1 is bound to the same series, so a profile stored
    // into KVS1 is what the chart shows.
    Chart1->AddSeries(&Series1);
    KVS1.Name = "KVS1";
    KVS1.SetCaption(rp::Tr(rp::graphwin::kProfileCaption));
    KVS1.Exp_List_Enable = true;
    KVS1.SetSeries(&Series1);
    KVS1.SetLink_Chart(Chart1);
    RegisterArray(&KVS1);

    Splitter1 = new QSplitter(Qt::Vertical);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(ScrollBox1);
    Splitter1->addWidget(Chart1);
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 2);
    Splitter1->setSizes({600, 400});  // the picture above, the profile below, 3 : 2
    Splitter1->setChildrenCollapsible(false);

    // The bars are built before the layout that places them and before the commands. Their signal
    // handlers use controls of both bars, which works because they run only on later user input.
    BuildOptionBar();
    BuildPenBar();

    auto* body = new QWidget(this);
    auto* outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(PenBar);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(OptionBar);
    row->addWidget(Splitter1, 1);
    outer->addLayout(row, 1);

    BuildCommands();
    SetCentralWidget(body);
    // These calls need everything above: the view for PictureChanged, the colour buttons for
    // ApplyPenBar, and the three option actions for OptionsClick.
    PictureChanged();
    ApplyPenBar();
    OptionsClick();  // both bars start hidden
}

TFGraphWin::~TFGraphWin() {
    // The array lets go of Series1 while both still exist, so the order in which the members are
    // destroyed does not matter.
    KVS1.SetSeries(nullptr);
}

QSize TFGraphWin::sizeHint() const {
    return QSize(960, 700);
}

void TFGraphWin::BuildOptionBar() {
    OptionBar = new QTabWidget;
    OptionBar->setObjectName(QStringLiteral("OptionBar"));

    // Page "Цвета": the two swatches with their colour buttons and spin edits.
    TSColors = new QWidget;
    TSColors->setObjectName(QStringLiteral("TSColors"));
    FColorsLayout = new QVBoxLayout(TSColors);
    // Builds one colour group and fills the member pointers passed by reference, so the start and
    // the end colour share one layout. The labels take columns 0, 2 and 4 of the second row and
    // the spin boxes columns 1, 3 and 5; the stretch in column 6 keeps them packed to the left.
    auto addColor = [this](const char* caption, TColorSwatch*& swatch, const char* swatchName,
                           QToolButton*& button, const char* buttonName, QSpinBox*& r,
                           const char* rn, QSpinBox*& g, const char* gn, QSpinBox*& b,
                           const char* bn) {
        auto* box = new QGroupBox(ToQString(rp::Tr(caption)), TSColors);
        auto* grid = new QGridLayout(box);
        swatch = new TColorSwatch(box);
        swatch->setObjectName(ToQString(swatchName));
        SetHint(swatch, tr("Сделать этот цвет цветом пера"));
        button = new QToolButton(box);
        button->setObjectName(ToQString(buttonName));
        button->setText(QStringLiteral("..."));
        SetHint(button, tr("Выбрать цвет"));
        grid->addWidget(swatch, 0, 0);
        grid->addWidget(button, 0, 1);
        const char* labels[] = {"R", "G", "B"};
        QSpinBox** spins[] = {&r, &g, &b};
        const char* names[] = {rn, gn, bn};
        for (int i = 0; i < 3; ++i) {
            *spins[i] = MakeSpin(box, names[i], rp::graphwin::kColorSpinMin,
                                 rp::graphwin::kColorSpinMax, 0);
            grid->addWidget(new QLabel(ToQString(labels[i]), box), 1, i * 2);
            grid->addWidget(*spins[i], 1, i * 2 + 1);
        }
        grid->setColumnStretch(6, 1);
        FColorsLayout->addWidget(box);
    };
    addColor(rp::graphwin::kStartColorCaption, Image1, "Image1", SBColorStart, "SBColorStart", se1,
             "se1", se2, "se2", se3, "se3");
    addColor(rp::graphwin::kEndColorCaption, Image2, "Image2", SBColorEnd, "SBColorEnd", se4, "se4",
             se5, "se5", se6, "se6");
    SB_R = new QToolButton(TSColors);
    SB_R->setObjectName(QStringLiteral("SB_R"));
    SB_R->setText(tr("Цвета → R, G, B"));
    SetHint(SB_R, tr("Перенести цвета образцов в поля R, G, B"));
    FColorsLayout->addWidget(SB_R, 0, Qt::AlignLeft);
    FColorsLayout->addStretch(1);
    OptionBar->addTab(TSColors, ToQString(rp::Tr(rp::graphwin::kColorsPage)));

    // Page "Привязки": range, calibration switches, reference table, Alt-click target.
    auto* refScroll = new QScrollArea;
    // The references page sits in its own scroll area, so its lower controls stay reachable in a
    // low window. The tab therefore holds refScroll, not TSReferences.
    refScroll->setWidgetResizable(true);
    refScroll->setFrameShape(QFrame::NoFrame);
    TSReferences = new QWidget;
    TSReferences->setObjectName(QStringLiteral("TSReferences"));
    FReferencesLayout = new QVBoxLayout(TSReferences);
    QStringList rangeItems, pickItems;
    for (const std::string& s : rp::graphwin::RangeItems()) rangeItems << ToQString(rp::Tr(s));
    for (const std::string& s : rp::graphwin::AltPickItems()) pickItems << ToQString(rp::Tr(s));
    // PositionSettings passes on the item index as the range itself, so the items must keep the
    // order of the rp constants to which drWholeLine belongs. The same holds for RGM and rpLeft.
    rgd = new TKVRadioGroup(ToQString(rp::Tr(rp::graphwin::kRangeCaption)), rangeItems,
                            rp::drWholeLine, TSReferences);
    rgd->setObjectName(QStringLiteral("rgd"));
    FReferencesLayout->addWidget(rgd);
    CBX = new QCheckBox(ToQString(rp::Tr(rp::graphwin::kCalibrateXCaption)), TSReferences);
    CBX->setObjectName(QStringLiteral("CBX"));
    CBY = new QCheckBox(ToQString(rp::Tr(rp::graphwin::kCalibrateYCaption)), TSReferences);
    CBY->setObjectName(QStringLiteral("CBY"));
    FReferencesLayout->addWidget(CBX);
    FReferencesLayout->addWidget(CBY);

    auto* table = new QGridLayout;
    table->addWidget(new QLabel(ToQString(rp::Tr(rp::graphwin::kPositionColumn)), TSReferences), 0,
                     1);
    table->addWidget(new QLabel(ToQString(rp::Tr(rp::graphwin::kValueColumn)), TSReferences), 0, 2);
    const char* rowLabels[] = {rp::graphwin::kLeftRowLabel, rp::graphwin::kRightRowLabel,
                               rp::graphwin::kTopRowLabel, rp::graphwin::kBottomRowLabel};
    // The arrays run in parallel, one index per table row: left is ntl with lce, right ntr with
    // rce, top ntv with vce, bottom ntn with nce. A change of order has to be made in all of them,
    // or a position is paired with another side's value.
    QSpinBox** positions[] = {&ntl, &ntr, &ntv, &ntn};
    QLineEdit** values[] = {&lce, &rce, &vce, &nce};
    const char* positionNames[] = {"ntl", "ntr", "ntv", "ntn"};
    const char* valueNames[] = {"lce", "rce", "vce", "nce"};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(ToQString(rp::Tr(rowLabels[i])), TSReferences);
        label->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), label->font().pointSize()));
        table->addWidget(label, i + 1, 0);
        *positions[i] = MakeSpin(TSReferences, positionNames[i], rp::kReferencePositionMin,
                                 rp::kReferencePositionMax, 0);
        table->addWidget(*positions[i], i + 1, 1);
        *values[i] = MakeValueEdit(TSReferences, valueNames[i]);
        table->addWidget(*values[i], i + 1, 2);
    }
    FReferencesLayout->addLayout(table);
    RGM = new TKVRadioGroup(ToQString(rp::graphwin::kAltPickCaption), pickItems, rp::rpLeft,
                            TSReferences);
    RGM->setObjectName(QStringLiteral("RGM"));
    FReferencesLayout->addWidget(RGM);
    FReferencesLayout->addStretch(1);
    refScroll->setWidget(TSReferences);
    OptionBar->addTab(refScroll, ToQString(rp::Tr(rp::graphwin::kReferencesPage)));
    OptionBar->setFixedWidth(290);

    // A click on a swatch copies its colour to the pen; the brush and the range colours stay.
    // ApplyPenBar is needed because changing FPen does not repaint the button's icon.
    connect(Image1, &TColorSwatch::Clicked, this, [this] {
        FPen.setColor(Image1->Color());
        ApplyPenBar();
    });
    connect(Image2, &TColorSwatch::Clicked, this, [this] {
        FPen.setColor(Image2->Color());
        ApplyPenBar();
    });
    connect(SBColorStart, &QToolButton::clicked, this, [this] { SBColorStartClick(); });
    connect(SBColorEnd, &QToolButton::clicked, this, [this] { SBColorEndClick(); });
    connect(SB_R, &QToolButton::clicked, this, [this] { SB_RClick(); });
    // Connected only after the spin boxes have their initial zeros, so building the page does not
    // overwrite the start and end colours.
    for (QSpinBox* s : {se1, se2, se3})
        connect(s, &QSpinBox::valueChanged, this, [this] { ColorSpinChanged(true); });
    for (QSpinBox* s : {se4, se5, se6})
        connect(s, &QSpinBox::valueChanged, this, [this] { ColorSpinChanged(false); });
}

void TFGraphWin::BuildPenBar() {
    PenBar = new QFrame;
    PenBar->setObjectName(QStringLiteral("PenBar"));
    PenBar->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(PenBar);
    row->setContentsMargins(6, 3, 6, 3);
    row->addWidget(new QLabel(tr("Перо:"), PenBar));
    PenStyle = new QComboBox(PenBar);
    PenStyle->setObjectName(QStringLiteral("PenStyle"));
    PenStyle->setIconSize(QSize(36, 14));
    for (const TPenStyleItem& s : kPenStyles)
        PenStyle->addItem(PenStyleIcon(s.style), tr(s.text), int(s.style));
    row->addWidget(PenStyle);
    PenColor = new QToolButton(PenBar);
    PenColor->setObjectName(QStringLiteral("PenColor"));
    SetHint(PenColor, tr("Цвет пера"));
    row->addWidget(PenColor);
    row->addWidget(new QLabel(tr("Толщина:"), PenBar));
    PenSize = MakeSpin(PenBar, "PenSize", rp::graphwin::kPenWidthMin, 100,
                       rp::graphwin::kPenWidthInitial);
    row->addWidget(PenSize);
    row->addSpacing(16);
    row->addWidget(new QLabel(tr("Кисть:"), PenBar));
    BrushStyle = new QComboBox(PenBar);
    BrushStyle->setObjectName(QStringLiteral("BrushStyle"));
    BrushStyle->setIconSize(QSize(36, 14));
    for (const TBrushStyleItem& s : kBrushStyles)
        BrushStyle->addItem(BrushStyleIcon(s.style), tr(s.text), int(s.style));
    row->addWidget(BrushStyle);
    BrushColor = new QToolButton(PenBar);
    BrushColor->setObjectName(QStringLiteral("BrushColor"));
    SetHint(BrushColor, tr("Цвет кисти"));
    row->addWidget(BrushColor);
    row->addStretch(1);

    // The signals are connected after the combos are filled, so only a later change reaches FPen
    // and FBrush. The pen bar writes straight into these two, and the next shape is painted with
    // them.
    connect(PenStyle, &QComboBox::currentIndexChanged, this,
            [this](int i) { FPen.setStyle(Qt::PenStyle(PenStyle->itemData(i).toInt())); });
    connect(PenSize, &QSpinBox::valueChanged, this, [this](int v) { FPen.setWidth(v); });
    connect(BrushStyle, &QComboBox::currentIndexChanged, this,
            [this](int i) { FBrush.setStyle(Qt::BrushStyle(BrushStyle->itemData(i).toInt())); });
    connect(PenColor, &QToolButton::clicked, this, [this] {
        // The dialog works on a copy, so a cancel leaves the pen as it was.
        QColor c = FPen.color();
        if (!Prompts().PickColor(c, tr("Цвет пера"))) return;
        FPen.setColor(c);
        ApplyPenBar();
    });
    connect(BrushColor, &QToolButton::clicked, this, [this] {
        QColor c = FBrush.color();
        if (!Prompts().PickColor(c, tr("Цвет кисти"))) return;
        FBrush.setColor(c);
        ApplyPenBar();
    });
}

void TFGraphWin::BuildCommands() {
    ANewPicture = MakeCommand(this, "ANewPicture");
    ANewPicture->setIcon(DM().Picture(QStringLiteral("ActionNew")));
    AOpenPicture = MakeCommand(this, "AOpenPicture");
    AOpenPicture->setIcon(DM().Picture(QStringLiteral("ActionOpen")));
    ASavePicture = MakeCommand(this, "ASavePicture");
    ASavePicture->setIcon(DM().Picture(QStringLiteral("ActionSave")));
    ASaveAsPicture = MakeCommand(this, "ASaveAsPicture");
    ASaveAsPicture->setIcon(DM().Picture(QStringLiteral("ActionSaveAs")));
    AScanPicture = MakeCommand(this, "AScanPicture");
    AScanPicture->setIcon(DM().Picture(QStringLiteral("AScanPicture")));

    FTools = new QActionGroup(this);
    FTools->setExclusive(true);
    // One row per tool ties the member that receives the action to its command name and to the
    // tool it selects.
    const QList<QPair<QAction**, QPair<const char*, rp::TDrawingTool>>> tools = {
        {&ALine, {"ALine", rp::TDrawingTool::Line}},
        {&ARectangle, {"ARectangle", rp::TDrawingTool::Rectangle}},
        {&AEllipse, {"AEllipse", rp::TDrawingTool::Ellipse}},
        {&ARoundRect, {"ARoundRect", rp::TDrawingTool::RoundRect}},
    };
    // The tips follow the order of the tools list and are looked up by the same index.
    const char* toolTips[] = {QT_TRANSLATE_NOOP("rpgui::TFGraphWin", "Линия"),
                              QT_TRANSLATE_NOOP("rpgui::TFGraphWin", "Прямоугольник"),
                              QT_TRANSLATE_NOOP("rpgui::TFGraphWin", "Эллипс"),
                              QT_TRANSLATE_NOOP("rpgui::TFGraphWin", "Скруглённый прямоугольник")};
    for (int i = 0; i < tools.size(); ++i) {
        QAction* a = MakeCommand(this, tools[i].second.first);
        const rp::TDrawingTool tool = tools[i].second.second;
        a->setIcon(ToolIcon(tool));
        a->setToolTip(tr(toolTips[i]));
        a->setCheckable(true);
        // The button that starts pressed is the one for the current FTool, so the tool bar and the
        // first drag agree.
        a->setChecked(tool == FTool);
        FTools->addAction(a);
        connect(a, &QAction::triggered, this, [this, tool] { FTool = tool; });
        *tools[i].first = a;
    }

    ACut = MakeCommand(this, "ACut");
    ACopy = MakeCommand(this, "ACopy");
    APaste = MakeCommand(this, "APaste");
    Adigital = MakeCommand(this, "Adigital");
    Adigital->setIcon(DM().Picture(QStringLiteral("AScanLenta")));
    ASaveGraph = MakeCommand(this, "ASaveGraph");
    ASaveGraph->setIcon(DM().Picture(QStringLiteral("ASaveMaxData")));

    // The chart's clipboard commands under this window's names and captions.
    TChartCommands* cc = Chart1->Commands();
    // The chart's own actions are reused and not replaced, so they go on doing what the chart
    // connected them to; only name, text and hint change. The name must be in the command table,
    // because its entry is read at once.
    auto retitle = [](QAction* a, const char* name) {
        const rp::TGraphWinCommand* c = rp::FindGraphWinCommand(name);
        a->setObjectName(ToQString(name));
        a->setText(ToQString(rp::Tr(c->Caption)));
        SetHint(a, ToQString(rp::Tr(c->Caption)));
        return a;
    };
    ABMP = retitle(cc->CopyBitmap, "ABMP");
    AWMF = retitle(cc->CopyWmf, "AWMF");
    AEMF = retitle(cc->CopyEmf, "AEMF");

    // Exactly one of the three actions is checked at a time, so at most one of the two bars is
    // visible, and ANotOpt stands for neither.
    FOptions = new QActionGroup(this);
    FOptions->setExclusive(true);
    AVPen = MakeCommand(this, "AVPen");
    AVopt = MakeCommand(this, "AVopt");
    ANotOpt = MakeCommand(this, "ANotOpt");
    for (QAction* a : {AVPen, AVopt, ANotOpt}) {
        a->setCheckable(true);
        FOptions->addAction(a);
        connect(a, &QAction::triggered, this, [this] { OptionsClick(); });
    }
    // The check is set in code and emits toggled but not triggered, so OptionsClick does not run
    // here; the constructor calls it once at the end.
    ANotOpt->setChecked(true);
    AClose = MakeCommand(this, "AClose");

    // Handlers throw rp::Error, for instance for a picture that cannot be read or written, and
    // exceptions must not pass through Qt's signal delivery. RunGuarded stands between the two for
    // each command connected this way.
    auto guarded = [this](QAction* a, void (TFGraphWin::*handler)()) {
        connect(a, &QAction::triggered, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    };
    guarded(ANewPicture, &TFGraphWin::ANewPictureExecute);
    guarded(AOpenPicture, &TFGraphWin::AOpenPictureExecute);
    guarded(ASavePicture, &TFGraphWin::ASavePictureExecute);
    guarded(ASaveAsPicture, &TFGraphWin::ASaveAsPictureExecute);
    guarded(AScanPicture, &TFGraphWin::AScanPictureExecute);
    guarded(ACut, &TFGraphWin::ACutExecute);
    guarded(ACopy, &TFGraphWin::ACopyExecute);
    guarded(APaste, &TFGraphWin::APasteExecute);
    guarded(ASaveGraph, &TFGraphWin::ASaveGraphExecute);
    connect(Adigital, &QAction::triggered, this,
            [this] { RunGuarded([this] { AdigitalExecute(); }); });
    // Inside an MDI area the parent is the subwindow that frames this form, and closing only the
    // form would leave the frame behind. Without such a parent the form closes itself.
    connect(AClose, &QAction::triggered, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    // Shortcuts work while the focus is in this window.
    addActions({ACut, ACopy, APaste});

    QToolBar* tb = AddToolBar(QStringLiteral("ToolBar1"));
    tb->setObjectName(QStringLiteral("ToolBar1"));
    tb->setIconSize(QSize(22, 22));
    tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The tool bar and the menus below share the same QAction objects, so a checked tool or a
    // changed option shows in both without further code.
    for (QAction* a : {ANewPicture, AOpenPicture, ASavePicture, AScanPicture}) tb->addAction(a);
    tb->addSeparator();
    for (QAction* a : {ALine, ARectangle, AEllipse, ARoundRect}) tb->addAction(a);
    tb->addSeparator();
    for (QAction* a : {ACut, ACopy, APaste}) tb->addAction(a);
    tb->addSeparator();
    for (QAction* a : {Adigital, ASaveGraph}) tb->addAction(a);
    tb->addSeparator();
    for (QAction* a : {AVPen, AVopt, ANotOpt}) tb->addAction(a);

    auto* picture = new QMenu(tr("Картинка"), this);
    picture->addAction(ANewPicture);
    picture->addAction(AOpenPicture);
    picture->addAction(ASavePicture);
    picture->addAction(ASaveAsPicture);
    picture->addSeparator();
    picture->addAction(AScanPicture);
    picture->addSeparator();
    picture->addAction(AClose);
    AddMergeMenu(picture, 10);
    auto* edit = new QMenu(ToQString(rp::Tr(rp::graphwin::kEditMenu)), this);
    edit->addAction(ACut);
    edit->addAction(ACopy);
    edit->addAction(APaste);
    edit->addSeparator();
    QMenu* graph = edit->addMenu(ToQString(rp::Tr(rp::graphwin::kGraphMenu)));
    graph->setObjectName(QStringLiteral("MenuGraph"));
    for (const std::string& s : rp::graphwin::GraphMenuItems())
        graph->addAction(ToQString(rp::Tr(s)));  // items without actions
    AddMergeMenu(edit, 10);
    auto* digit = new QMenu(ToQString(rp::Tr(rp::FindGraphWinCommand("Adigital")->Caption)), this);
    digit->addAction(Adigital);
    digit->addAction(ASaveGraph);
    digit->addSeparator();
    digit->addAction(ABMP);
    digit->addAction(AWMF);
    digit->addAction(AEMF);
    AddMergeMenu(digit, 10);
    auto* options = new QMenu(tr("Опции"), this);
    options->addAction(AVPen);
    options->addAction(AVopt);
    options->addAction(ANotOpt);
    AddMergeMenu(options, 10);

    connect(Chart1, &TKVChart::ChartMouseMove, this,
            [this](const TChartMouse& m) { Chart1MouseMove(m); });
}

// ---- picture -----------------------------------------------------------------------------------

void TFGraphWin::PictureChanged() {
    // The pixel copy is only marked stale and is rebuilt by PictureRgb when next asked for, so a
    // series of edits costs no conversions. Any new code that changes FImage must end with this
    // call, or colours are picked from the old pixels and the view keeps the old size.
    FRgbValid = false;
    Image->setFixedSize(FImage.size());
    Image->update();
}

void TFGraphWin::ReplacePicture(const QImage& image) {
    // A null image is ignored, and the present picture, colours and drag state stay.
    if (image.isNull()) return;
    FImage = OpaquePicture(image);
    // A new canvas: its pen and brush colours are the defaults again.
    FPen.setColor(Qt::black);
    // Only the colours go back to black and white; the styles and the pen width chosen in the pen
    // bar are kept.
    FBrush.setColor(Qt::white);
    // A drag under way is dropped, because its origin belongs to the picture being replaced; a
    // later mouse release then draws nothing.
    FDrawing = false;
    ApplyPenBar();
    PictureChanged();
}

// Converts FImage on first use and returns the same copy until PictureChanged marks it stale. The
// result is a reference to the member, so its contents change with the next conversion; a caller
// that needs the pixels longer must copy them.
const rp::RgbImage& TFGraphWin::PictureRgb() const {
    if (FRgbValid) return FRgb;
    FRgb = PictureToRgb(FImage);
    FRgbValid = true;
    return FRgb;
}

QString TFGraphWin::OpenPictureFilter() {
    QStringList all;
    // One pass yields both parts: the single format entries and, in all, their masks together.
    // With bmp and png readable the filter is the pictures entry with "*.bmp;*.png", then Bitmaps,
    // then PNG, then all files.
    const QString entries = FormatEntries(OrderedFormats(PictureReadSuffixes()), &all);
    return tr("Все картинки|%1|%2|Все файлы|*.*").arg(all.join(QLatin1Char(';')), entries);
}

QString TFGraphWin::SavePictureFilter() {
    // Lists what Qt can write, which may be fewer formats than it can read. There is no collective
    // entry, because ASaveAsPictureExecute takes a missing extension from the chosen one.
    return FormatEntries(OrderedFormats(QImageWriter::supportedImageFormats()), nullptr);
}

QString PictureWriteFormat(const QString& fileName) {
    // The suffix itself is the format name given to QImageWriter: "scan.PNG" yields "png" when Qt
    // can write it. No suffix, or one without a writer, yields an empty string, which SavePicture
    // turns into an error.
    QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix.isEmpty()) return QString();
    for (const QByteArray& f : QImageWriter::supportedImageFormats())
        if (QString::fromLatin1(f).toLower() == suffix) return suffix;
    return QString();
}

void TFGraphWin::LoadPicture(const QString& fileName) {
    QString error;
    // Reading comes first and throws on failure, so a bad file leaves the picture and FFileName as
    // they were.
    const QImage image = ReadPictureFile(fileName, error);
    if (image.isNull())
        throw rp::Error(
            tr("Не удалось прочитать картинку \"%1\": %2").arg(fileName, error).toStdString());
    ReplacePicture(image);
    FFileName = fileName;
}

void TFGraphWin::SavePicture(const QString& fileName) {
    const QString format = PictureWriteFormat(fileName);
    if (format.isEmpty())
        throw rp::Error(
            tr("Картинку нельзя записать в формате файла \"%1\"").arg(fileName).toStdString());
    // The picture is encoded in memory before the file is touched, so an encoding error cannot
    // damage an existing file. Only complete bytes go to SaveFileAtomically, and FFileName changes
    // only after that has succeeded.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format.toLatin1());
    if (!writer.write(FImage))
        throw rp::Error(tr("Не удалось записать картинку \"%1\": %2")
                            .arg(fileName, writer.errorString())
                            .toStdString());
    rp::SaveFileAtomically(QFile::encodeName(fileName).toStdString(), bytes.toStdString());
    FFileName = fileName;
}

// ---- settings ----------------------------------------------------------------------------------

rp::TGraphWinSettings TFGraphWin::PositionSettings() const {
    // Gathers the settings that need no parsing. The four reference values are left at their
    // defaults, so a mouse click works even while one of those text fields holds an unfinished
    // number.
    rp::TGraphWinSettings s;
    s.StartColor = FStartColor;
    s.EndColor = FEndColor;
    s.rgd = rgd->ItemIndex();
    s.CBX = CBX->isChecked();
    s.CBY = CBY->isChecked();
    s.ntl = ntl->value();
    s.ntr = ntr->value();
    s.ntv = ntv->value();
    s.ntn = ntn->value();
    s.RGM = RGM->ItemIndex();
    return s;
}

rp::TGraphWinSettings TFGraphWin::Settings() const {
    // Adds the typed reference values to the position settings; this is the complete set, for code
    // that needs the calibration and not just the click rules.
    rp::TGraphWinSettings s = PositionSettings();
    s.lce = ParseNumber(lce->text());
    s.rce = ParseNumber(rce->text());
    s.vce = ParseNumber(vce->text());
    s.nce = ParseNumber(nce->text());
    return s;
}

// Keeps the stored colour and its swatch in step. The R, G, B spin boxes are not touched, so after
// a pick they may show another colour until SB_R copies the swatches into them.
void TFGraphWin::SetStartColor(rp::TPixelColor c) {
    FStartColor = c;
    Image1->SetColor(ToQColor(c));
}

void TFGraphWin::SetEndColor(rp::TPixelColor c) {
    FEndColor = c;
    Image2->SetColor(ToQColor(c));
}

void TFGraphWin::ColorSpinChanged(bool start) {
    // All three components are read each time, so changing one spin box replaces the whole colour,
    // including one picked from the picture or in the dialog since.
    if (start)
        SetStartColor(rp::ColorFromSpinEdits(se1->value(), se2->value(), se3->value()));
    else
        SetEndColor(rp::ColorFromSpinEdits(se4->value(), se5->value(), se6->value()));
}

void TFGraphWin::SB_RClick() {
    // Both colours are taken before the first setValue, because each change runs ColorSpinChanged
    // and overwrites the stored colour from half-updated boxes. With the boxes at 0, 0, 0 and a at
    // 100, 60, 20, the start colour is set from 100, 0, 0, then 100, 60, 0, and finally 100, 60,
    // 20. Reading FStartColor again between the steps would give the intermediate colours.
    const rp::TSpinColor a = rp::SpinEditsFromColor(FStartColor);
    const rp::TSpinColor b = rp::SpinEditsFromColor(FEndColor);
    se1->setValue(a.R);
    se2->setValue(a.G);
    se3->setValue(a.B);
    se4->setValue(b.R);
    se5->setValue(b.G);
    se6->setValue(b.B);
}

void TFGraphWin::SBColorStartClick() {
    // The current colour goes in as the proposal and the choice comes back in the same variable;
    // the stored colour changes only when the dialog is accepted.
    QColor c = ToQColor(FStartColor);
    if (Prompts().PickColor(c, ToQString(rp::Tr(rp::graphwin::kStartColorCaption))))
        SetStartColor(FromQColor(c));
}

void TFGraphWin::SBColorEndClick() {
    QColor c = ToQColor(FEndColor);
    if (Prompts().PickColor(c, ToQString(rp::Tr(rp::graphwin::kEndColorCaption))))
        SetEndColor(FromQColor(c));
}

void TFGraphWin::ApplyPenBar() {
    PenColor->setIcon(ColorIcon(FPen.color()));
    BrushColor->setIcon(ColorIcon(FBrush.color()));
}

void TFGraphWin::OptionsClick() {
    PenBar->setVisible(AVPen->isChecked());
    OptionBar->setVisible(AVopt->isChecked());
}

// ---- mouse and drawing -------------------------------------------------------------------------

void TFGraphWin::DrawShape(QPainter& p, const QPoint& a, const QPoint& b) const {
    // A drag may go up or to the left, so the corners are put in order for the closed shapes. The
    // line uses a and b as they are, since ordering them would turn a rising line into a falling
    // one.
    const QRect r = QRect(a, b).normalized();
    switch (FTool) {
        case rp::TDrawingTool::Line:
            p.drawLine(a, b);
            break;
        case rp::TDrawingTool::Rectangle:
            p.drawRect(r);
            break;
        case rp::TDrawingTool::Ellipse:
            p.drawEllipse(r);
            break;
        case rp::TDrawingTool::RoundRect: {
            // The corner ellipse has half the width and half the height of the rectangle.
            const rp::TCornerSize c = rp::RoundRectCorner(a.x(), a.y(), b.x(), b.y());
            // Qt wants radii and the corner size is a full ellipse, hence the halves: a rectangle
            // 40 wide and 20 high has a 20 x 10 corner ellipse and radii 10 and 5.
            p.drawRoundedRect(r, c.Width / 2.0, c.Height / 2.0);
            break;
        }
    }
}

void TFGraphWin::ImageMouseDown(const QPoint& p, Qt::MouseButton button,
                                Qt::KeyboardModifiers mods) {
    if (button != Qt::LeftButton) return;
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    // PictureMouseDown works on this local copy, and the returned kind tells which part of it to
    // bring back to the controls. For None and StartDrag nothing is copied back.
    rp::TGraphWinSettings s = PositionSettings();
    static const rp::RgbImage kNoPixels;
    // Only Shift and Ctrl clicks look at pixels, so a plain or Alt click passes an empty image and
    // avoids converting the whole picture. The empty image is static so that the reference stays
    // valid and no image is copied.
    const rp::RgbImage& pixels = shift || ctrl ? PictureRgb() : kNoPixels;
    switch (rp::PictureMouseDown(s, pixels, p.x(), p.y(), shift, ctrl, alt)) {
        case rp::TPictureClick::StartColor:
            SetStartColor(s.StartColor);
            break;
        case rp::TPictureClick::EndColor:
            SetEndColor(s.EndColor);
            break;
        case rp::TPictureClick::Reference:
            // All four positions are written back, though a click need not change them all;
            // setting a spin box to the value it already has emits no signal.
            ntl->setValue(s.ntl);
            ntr->setValue(s.ntr);
            ntv->setValue(s.ntv);
            ntn->setValue(s.ntn);
            break;
        case rp::TPictureClick::StartDrag:
            FDrawing = true;
            // Both ends start at the pressed point, so the shape begins without extent and no end
            // point of an earlier drag shows up.
            FOrigin = FMovePt = p;
            Image->update();
            break;
        case rp::TPictureClick::None:
            break;
    }
}

void TFGraphWin::ImageMouseMove(const QPoint& p) {
    // The position is published on every move, also when no shape is being drawn.
    PublishHint(QString::fromStdString(rp::CurrentPositionHint(p.x(), p.y())));
    if (!FDrawing) return;
    // During the drag only the end point moves and the view is repainted; FImage is untouched
    // until the button is released.
    FMovePt = p;
    Image->update();
}

void TFGraphWin::ImageMouseUp(const QPoint& p) {
    // A release without a drag, such as after picking a colour or a reference, must not draw.
    if (!FDrawing) return;
    FMovePt = p;
    FDrawing = false;
    {
        // The inner block ends the painter before PictureChanged runs, so the drawing on FImage is
        // finished when the view is refreshed.
        QPainter painter(&FImage);
        painter.setPen(FPen);
        painter.setBrush(FBrush);
        DrawShape(painter, FOrigin, FMovePt);
    }
    PictureChanged();
}

// ---- commands ----------------------------------------------------------------------------------

void TFGraphWin::ANewPictureExecute() {
    // The dialog proposes the size of the present picture.
    TFBitmapDimensions dialog(FImage.width(), FImage.height(), this);
    if (dialog.ShowModal() != mrOk) return;
    QImage blank(dialog.WidthEdit->value(), dialog.HeightEdit->value(), QImage::Format_RGB32);
    // QImage gives a null image when the memory cannot be had. At the largest size the dialog
    // allows, 20000 x 20000 pixels of 4 bytes take 1.6 GB. The check comes before ReplacePicture,
    // so the present picture survives the error.
    if (blank.isNull())
        throw rp::Error(tr("Недостаточно памяти для картинки %1 x %2")
                            .arg(dialog.WidthEdit->value())
                            .arg(dialog.HeightEdit->value())
                            .toStdString());
    blank.fill(Qt::white);
    ReplacePicture(blank);
    // The blank sheet is not the file shown before; with no name left, the save command asks for
    // one.
    ForgetFileName();
}

void TFGraphWin::AOpenPictureExecute() {
    FileDialogOptions o;
    o.filter = OpenPictureFilter();
    o.mustExist = true;
    o.fileName = FFileName;
    const FileDialogResult r = Prompts().OpenFileName(o);
    if (!r.accepted || r.fileName.isEmpty()) return;
    LoadPicture(r.fileName);
}

void TFGraphWin::ASavePictureExecute() {
    // Without a file name, saving becomes "save as"; the return keeps the picture from being
    // written a second time.
    if (FFileName.isEmpty()) {
        ASaveAsPictureExecute();
        return;
    }
    SavePicture(FFileName);
}

void TFGraphWin::ASaveAsPictureExecute() {
    FileDialogOptions o;
    o.filter = SavePictureFilter();
    // The dialog opens on the type of the current file, or on the first type when its extension is
    // not among those that can be written.
    o.filterIndex = FilterIndexOf(o.filter, FFileName);
    o.fileName = FFileName;
    o.confirmOverwrite = true;
    const FileDialogResult r = Prompts().SaveFileName(o);
    if (!r.accepted || r.fileName.isEmpty()) return;
    QString name = r.fileName;
    if (QFileInfo(name).suffix().isEmpty()) {
        // A name without extension gets the first extension of the chosen file type.
        const QList<FilterEntry> entries = ParseFilter(o.filter);
        // The filter index counts from 1 and is clamped before it becomes a list index. With
        // "Bitmaps|*.bmp|PNG|*.png" and index 2, i is 1 and the name "plot" becomes "plot.png".
        const int i = std::clamp(r.filterIndex, 1, int(entries.size())) - 1;
        if (i >= 0 && !entries[i].masks.isEmpty()) {
            // A name such as "plot." also counts as having no suffix; its dot goes first so that
            // the result is not "plot..png".
            if (name.endsWith(QLatin1Char('.'))) name.chop(1);
            name += entries[i].masks.first().mid(1);  // "*.png" -> ".png"
            // The dialog confirmed overwriting for the name as typed, not for the one with the
            // extension added, so an existing file is asked about again here. Any answer but yes
            // leaves without saving.
            if (QFileInfo::exists(name) &&
                !Prompts().AskYesNo(tr("Файл \"%1\" уже существует. Заменить?").arg(name),
                                    MsgKind::Warning, Answer::No))
                return;
        }
    }
    SavePicture(name);
}

void TFGraphWin::AScanPictureExecute() {
    QImage scanned;
    // A cancelled scan returns before the picture or its file name is changed.
    if (!AcquireScannedPicture(scanned, this)) return;
    ReplacePicture(scanned);
    // The scan is a new picture: "Записать" asks for its file instead of replacing the file
    // the window showed before.
    ForgetFileName();
}

void TFGraphWin::ACopyExecute() {
    QApplication::clipboard()->setImage(FImage);
}

void TFGraphWin::ACutExecute() {
    // The copy must be made before the fill, or the clipboard would get the blank sheet. Cutting
    // takes the whole picture; its size and file name stay.
    ACopyExecute();
    FImage.fill(Qt::white);
    PictureChanged();
}

void TFGraphWin::APasteExecute() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // A clipboard without an image, or with one that cannot be converted, leaves the picture
    // unchanged.
    if (!data || !data->hasImage()) return;
    const QImage pasted = QApplication::clipboard()->image();
    if (pasted.isNull()) return;
    {
        QPainter p(&FImage);
        // The pasted image is laid over the top left corner at its own size. The canvas does not
        // grow: pasting 800 x 600 into 640 x 480 loses what lies beyond 640 and 480, and a smaller
        // image leaves the rest of the picture visible.
        p.drawImage(0, 0, pasted);
    }
    PictureChanged();
}

// Empty here: in the plain image window the command leaves the picture and the profile as they
// are.
void TFGraphWin::AdigitalExecute() {}

void TFGraphWin::ASaveGraphExecute() {
    DM().SaveArrayAs(KVS1);
}

// ---- digitizing windows ------------------------------------------------------------------------

void TFGraphWin::SetDigitizer(const rp::TDigitizerInfo& info) {
    // Only the address is kept, so info must live at least as long as this window uses it; a
    // temporary will not do.
    FDigitizer = &info;
    setWindowTitle(ToQString(rp::Tr(info.Caption)));
    rp::ApplySeriesLook(Series1, info);
    // The page is found by its translated title, which works because BuildOptionBar makes the tab
    // texts through the same Tr. If no tab matches, the current page stays.
    for (int i = 0; i < OptionBar->count(); ++i)
        if (OptionBar->tabText(i) == ToQString(rp::Tr(info.InitialPage)))
            OptionBar->setCurrentIndex(i);
}

void TFGraphWin::ShowProfile(rp::TDigitizedProfile&& profile) {
    // The profile is moved into the array, so the caller's object must not be relied on
    // afterwards. The view is reset after the new points are in place, so that an old zoom does
    // not hide them, and only then are the listeners told.
    rp::StoreProfile(std::move(profile), KVS1);
    Chart1->ResetView();
    NotifyStateChanged();
}

QString TFGraphWin::ReadOut(double x, bool inPlot) const {
    // Outside the plot, or when there is no nearest point, n is negative and the line shows N=-1
    // with zero coordinates; the test on n also keeps Series1 from being read at a bad index.
    const int n = inPlot ? rp::NearestPointIndex(Series1, x) : -1;
    const double px = n >= 0 ? Series1.X(n) : 0;
    const double py = n >= 0 ? Series1.Y(n) : 0;
    return QStringLiteral("|  N=%1  X=%2     Y=%3")
        .arg(n)
        .arg(FormatFixed(px, 4, 6), FormatFixed(py, 4, 10));
}

void TFGraphWin::Chart1MouseMove(const TChartMouse& m) {
    Chart1->SetHint(ReadOut(m.x, m.inPlot));
}

}  // namespace rpgui
