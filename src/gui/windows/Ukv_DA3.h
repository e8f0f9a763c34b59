#pragma once
// TFKV_DA3: the data window of .da3 files. The table shows the 2θ column "2Teta" (WAVE / 1000,
// typed in degrees), WAVE, INTENS and MULT; a record inserted gets the defaults of the settings
// panel: INTENS from "Интенсивность (по умолч.)", WAVE 0.1 degree (EDDX) beyond the record
// from which the insertion started, and MULT from "Множитель (по умолч.)".
//
//     rpgui::MainForm()->LoadFile("profile.da3");   // opens one of these
#include "gui/windows/Ukv_datachart.h"

namespace rpgui {

class TFKV_DA3 : public TFKV_datachart {
    Q_OBJECT
  public:
    explicit TFKV_DA3(QWidget* parent = nullptr);

    void KVDAfterInsert() override;
    // Text of the 2θ column; entry of a 2θ into "Wave2" or "X".
    std::string KVDWave2GetText(rp::TField& sender, bool displayText);
    void KVDXSetText(rp::TField& sender, const std::string& text);

    QCheckBox* CBMult = nullptr;
    QLineEdit* EdMult = nullptr;
    rp::TField* KVDWave2 = nullptr;
    rp::TField* KVDWAVE = nullptr;
    rp::TField* KVDINTENS = nullptr;
    rp::TField* KVDMULT = nullptr;
    rp::TField* KVDX = nullptr;
    rp::TField* KVDY = nullptr;
};

}  // namespace rpgui
