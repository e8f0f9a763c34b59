/*
 * Builds the picture-scanning window as a TFDifrac that runs the Picture method.
 */
#include "gui/digitizing/UScanPicture.h"

#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"

namespace rpgui {

TFScanPicture::TFScanPicture(QWidget* parent)
    : TFDifrac(rp::DigitizerInfo(rp::TDigitizeMethod::Picture), parent) {}

}  // namespace rpgui
