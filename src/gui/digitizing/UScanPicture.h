#pragma once
// TFScanPicture: the picture-scanning window ("Сканирование картинки", opened by the main
// window's command of the same caption). The chart-strip window without the continuation
// test (rp::ScanPicture): a pixel is taken when its colour lies in the colour range, for any
// picture of a curve. Its profile is drawn as silver one-pixel points; CBALL acts as in
// TFDifrac.
#include "gui/digitizing/Udifrac.h"

namespace rpgui {

class TFScanPicture : public TFDifrac {
    Q_OBJECT
  public:
    explicit TFScanPicture(QWidget* parent = nullptr);
};

}  // namespace rpgui
