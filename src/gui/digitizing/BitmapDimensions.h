#pragma once
// TFBitmapDimensions: the dialog in which "&Новая" of the image window (digitizing/GraphWin.h)
// asks for the size of the new picture.
#include "gui/shell/uKVFormCommon.h"

class QSpinBox;

namespace rpgui {

// The dimensions dialog of "&Новая": "Bitmap Dimensions" with "&Width" and "&Height".
class TFBitmapDimensions : public TKVFormCommon {
    Q_OBJECT
  public:
    static constexpr int kMaxSide = 20000;
    TFBitmapDimensions(int width, int height, QWidget* parent = nullptr);
    QSpinBox* WidthEdit = nullptr;
    QSpinBox* HeightEdit = nullptr;
};

}  // namespace rpgui
