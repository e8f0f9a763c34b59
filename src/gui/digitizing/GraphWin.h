#pragma once
// TFGraphWin: the image window. It holds a picture of a diffractogram (opened, scanned or
// drawn), a few drawing tools to touch it up, the settings of the digitizing (colour range of
// the curve, column range, calibration of both axes) and a chart with the digitized profile
// KVS1, which the array-selection dialog offers and "Сохранить" writes to a profile file.
//
// The window itself does not digitize: "Оцифровка" (Adigital) does nothing here. The three
// windows the main window opens derive from it and bind it to their algorithm of
// digitizing/Digitizers.h (Udifrac.h, UScanPicture.h, UOpti2002.h):
//
//     class TFMyDigitizer : public rpgui::TFGraphWin {
//     public:
//         TFMyDigitizer() { SetDigitizer(rp::DigitizerInfo(rp::TDigitizeMethod::Plate)); }
//         void AdigitalExecute() override {
//             rp::StoreProfile(rp::Digitize(Method(), PictureRgb(), Settings(), false), KVS1);
//         }
//     };
//
// Mouse on the picture (left button): Shift picks the start colour, Ctrl the end colour,
// Alt sets the reference position chosen in "Alt+Mouse-Left"; a plain drag draws the current
// shape (line, rectangle, ellipse, rounded rectangle) with a rubber band. Every move shows
// "Current: (x, y)" as the window hint. The mouse handlers take picture coordinates and may
// be called directly (tests).
#include <QImage>
#include <QPen>
#include <QPoint>
#include <QWidget>

#include "core/digitizing/Digitizers.h"
// The window's texts, control defaults and small rules, without a toolkit.
#include "core/digitizing/ImageWindowRules.h"
#include "core/model/UKV_GetXY.h"
#include "gui/shell/uKVFormCommon.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace rpgui {

class TColorSwatch;
class TKVChart;
class TKVRadioGroup;
class TPictureView;
struct TChartMouse;

class TFGraphWin : public TKVFormCommon {
    Q_OBJECT
  public:
    explicit TFGraphWin(QWidget* parent = nullptr);
    ~TFGraphWin() override;
    QSize sizeHint() const override;

    // ---- the picture ----------------------------------------------------------------------
    const QImage& Picture() const { return FImage; }
    // Replaces the picture (a picture with transparency is laid over white); the pen and
    // brush styles and the pen width stay, the pen and brush colours return to black and white.
    void ReplacePicture(const QImage& image);
    // Name of the picture's file; empty for a new or scanned picture.
    QString PictureFileName() const { return FFileName; }
    // Loads a picture file (every format Qt's image plugins read) and remembers its name;
    // raises rp::Error and leaves the picture as it was when the file cannot be read.
    void LoadPicture(const QString& fileName);
    // Writes the picture in the format of the file's extension (through a temporary file, so
    // a failed save keeps the old file) and remembers the name; raises rp::Error on failure.
    void SavePicture(const QString& fileName);
    // The picture as the digitizing algorithms read it (kept until the picture changes).
    const rp::RgbImage& PictureRgb() const;

    // Filters of the picture dialogs ("desc|masks|..."): every format Qt reads or writes.
    static QString OpenPictureFilter();
    static QString SavePictureFilter();

    // ---- settings of the digitizing --------------------------------------------------------
    // The controls as the algorithms read them; a reference value that is not a number raises
    // the standard conversion error.
    rp::TGraphWinSettings Settings() const;
    // The same without the four reference values (left 0): what needs no typed number.
    rp::TGraphWinSettings PositionSettings() const;
    rp::TPixelColor StartColor() const { return FStartColor; }
    rp::TPixelColor EndColor() const { return FEndColor; }
    void SetStartColor(rp::TPixelColor c);  // repaints the swatch (the spin edits stay)
    void SetEndColor(rp::TPixelColor c);

    // ---- drawing ----------------------------------------------------------------------------
    rp::TDrawingTool DrawingTool() const { return FTool; }
    bool Drawing() const { return FDrawing; }
    QPoint Origin() const { return FOrigin; }
    QPoint MovePt() const { return FMovePt; }
    QPen Pen() const { return FPen; }
    QBrush Brush() const { return FBrush; }
    // Draws the current shape spanned by two points.
    void DrawShape(QPainter& p, const QPoint& a, const QPoint& b) const;

    // ---- mouse on the picture (picture coordinates) ------------------------------------------
    void ImageMouseDown(const QPoint& p, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void ImageMouseMove(const QPoint& p);
    void ImageMouseUp(const QPoint& p);

    // ---- handlers ---------------------------------------------------------------------------
    void ANewPictureExecute();
    void AOpenPictureExecute();
    void ASavePictureExecute();
    void ASaveAsPictureExecute();
    void AScanPictureExecute();
    void ACutExecute();
    void ACopyExecute();
    void APasteExecute();
    // Digitizing: nothing in this window; the derived windows bind their algorithm.
    virtual void AdigitalExecute();
    void ASaveGraphExecute();
    void OptionsClick();  // after AVPen, AVopt or ANotOpt
    void SBColorStartClick();
    void SBColorEndClick();
    void SB_RClick();

    // The read-out of the profile chart for abscissa x.
    QString ReadOut(double x, bool inPlot) const;

    // ---- the digitized profile ---------------------------------------------------------------
    rp::TKV_Series Series1;
    rp::TKV_GetXYforSeries KVS1;
    TKVChart* Chart1 = nullptr;

    // ---- controls -----------------------------------------------------------------------------
    TPictureView* Image = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QTabWidget* OptionBar = nullptr;  // pages "Цвета" and "Привязки"
    QWidget* TSColors = nullptr;
    QWidget* TSReferences = nullptr;
    QFrame* PenBar = nullptr;
    TColorSwatch* Image1 = nullptr;  // "Начальный цвет"
    TColorSwatch* Image2 = nullptr;  // "Конечный цвет"
    QToolButton* SBColorStart = nullptr;
    QToolButton* SBColorEnd = nullptr;
    QToolButton* SB_R = nullptr;
    QSpinBox* se1 = nullptr;  // R, G, B of the start colour
    QSpinBox* se2 = nullptr;
    QSpinBox* se3 = nullptr;
    QSpinBox* se4 = nullptr;  // R, G, B of the end colour
    QSpinBox* se5 = nullptr;
    QSpinBox* se6 = nullptr;
    TKVRadioGroup* rgd = nullptr;  // "Диапазон оцифровки"
    QCheckBox* CBX = nullptr;
    QCheckBox* CBY = nullptr;
    QSpinBox* ntl = nullptr;
    QSpinBox* ntr = nullptr;
    QSpinBox* ntv = nullptr;
    QSpinBox* ntn = nullptr;
    QLineEdit* lce = nullptr;
    QLineEdit* rce = nullptr;
    QLineEdit* vce = nullptr;
    QLineEdit* nce = nullptr;
    TKVRadioGroup* RGM = nullptr;  // "Alt+Mouse-Left"
    QComboBox* PenStyle = nullptr;
    QToolButton* PenColor = nullptr;
    QSpinBox* PenSize = nullptr;
    QComboBox* BrushStyle = nullptr;
    QToolButton* BrushColor = nullptr;

    // ---- commands -----------------------------------------------------------------------------
    QAction* ANewPicture = nullptr;
    QAction* AOpenPicture = nullptr;
    QAction* ASavePicture = nullptr;
    QAction* ASaveAsPicture = nullptr;
    QAction* AScanPicture = nullptr;
    QAction* ALine = nullptr;
    QAction* ARectangle = nullptr;
    QAction* AEllipse = nullptr;
    QAction* ARoundRect = nullptr;
    QAction* ACut = nullptr;
    QAction* ACopy = nullptr;
    QAction* APaste = nullptr;
    QAction* Adigital = nullptr;
    QAction* ASaveGraph = nullptr;
    QAction* ABMP = nullptr;
    QAction* AWMF = nullptr;
    QAction* AEMF = nullptr;
    QAction* AVPen = nullptr;
    QAction* AVopt = nullptr;
    QAction* ANotOpt = nullptr;
    QAction* AClose = nullptr;

  protected:
    // Binds a digitizing window: caption, look of the profile series, the page selected.
    void SetDigitizer(const rp::TDigitizerInfo& info);
    const rp::TDigitizerInfo* Digitizer() const { return FDigitizer; }
    // Fills KVS1 with a digitizing result and fits the chart to it.
    void ShowProfile(rp::TDigitizedProfile&& profile);
    // Layouts of the two option pages, where derived windows add their controls.
    QVBoxLayout* ColorsPageLayout() const { return FColorsLayout; }
    QVBoxLayout* ReferencesPageLayout() const { return FReferencesLayout; }

  private:
    void BuildOptionBar();
    void BuildPenBar();
    void BuildCommands();
    void PictureChanged();
    void ApplyPenBar();
    void ColorSpinChanged(bool start);
    void Chart1MouseMove(const TChartMouse& m);
    // Clears the name so that "Записать" asks for one.
    void ForgetFileName() { FFileName.clear(); }

    QImage FImage;
    mutable rp::RgbImage FRgb;
    mutable bool FRgbValid = false;
    QString FFileName;
    rp::TPixelColor FStartColor = rp::kBlack;
    rp::TPixelColor FEndColor = rp::kBlack;
    rp::TDrawingTool FTool = rp::TDrawingTool::Line;
    bool FDrawing = false;
    QPoint FOrigin, FMovePt;
    QPen FPen;
    QBrush FBrush;
    const rp::TDigitizerInfo* FDigitizer = nullptr;
    QVBoxLayout* FColorsLayout = nullptr;
    QVBoxLayout* FReferencesLayout = nullptr;
    QActionGroup* FTools = nullptr;
    QActionGroup* FOptions = nullptr;

    friend class TPictureView;
};

// The format a picture file of that name is written in (its lower-case extension without the
// dot, e.g. "png"); empty when Qt cannot write that format.
QString PictureWriteFormat(const QString& fileName);

}  // namespace rpgui
