#include "digitizing/UScanPicture.h"

#include "shell/Commands.h"
#include "shell/Frame.h"

namespace rpgui {

TFScanPicture::TFScanPicture(QWidget* parent)
    : TFDifrac(rp::DigitizerInfo(rp::TDigitizeMethod::Picture), parent) {}

static CommandRegistrar regScanPicture("AScanPicture",
                                       [](TMainForm& m) { m.AddChild(new TFScanPicture); });

}  // namespace rpgui
