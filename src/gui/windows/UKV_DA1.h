#pragma once
// TFKV_da1: the data window of .da1 files. The table shows the computed position WAVE (read
// only) and the intensity INTENS; the chart is hidden, but its series still holds the profile
// and is the window's XY array offered to the processing commands. New records get no
// defaults.
//
//     rpgui::MainForm()->LoadFile("profile.da1");   // opens one of these
#include "gui/windows/Ukv_datachart.h"

namespace rpgui {

class TFKV_da1 : public TFKV_datachart {
    Q_OBJECT
  public:
    explicit TFKV_da1(QWidget* parent = nullptr);

    rp::TField* KVDWAVE = nullptr;
    rp::TField* KVDINTENS = nullptr;
    rp::TField* KVDX = nullptr;
    rp::TField* KVDY = nullptr;
};

}  // namespace rpgui
