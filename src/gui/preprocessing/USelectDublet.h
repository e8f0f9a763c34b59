#pragma once
// TFSelectDublet: the Kα doublet dialog. The anode chosen in KVL (the anode table, listed in
// table order) gives the Kα1 and Kα2 wavelengths shown in LbL1 and LbL2 and passed to the
// Rachinger step; RGShift chooses where the Kα2 image of a point lies: at each point's own
// angle ("по каждой точке", the default) or one mean shift for the profile. Choosing an anode
// or a shift does not recalculate: "Пересчитать" does. A profile from a file that gives its
// wavelength (an instrument file) starts with the anode of that wavelength.
#include "gui/preprocessing/USelectCalc.h"

namespace rpgui {

class TKVLookupComboBox;

class TFSelectDublet : public TFSelectCalc {
    Q_OBJECT
  public:
    explicit TFSelectDublet(QWidget* parent = nullptr);

    QString GetTitle() override;   // "Дублет"
    QString GetParams() override;  // "(Анод  Cu)"
    void Recalculate() override;

    // The wavelengths of the selected anode go to the step and the labels; the doublet type
    // to the step's mode.
    void ApplyAnode();

    rp::TKV_Dublet KV_Dublet;
    QLabel* Label1 = nullptr;  // "АНОД"
    TKVLookupComboBox* KVL = nullptr;
    QLabel* LbL1 = nullptr;            // Kα1
    QLabel* LbL2 = nullptr;            // Kα2
    TKVRadioGroup* RGShift = nullptr;  // "Сдвиг Kα2": per point (0) or one mean shift (1)

  protected:
    void RGTypeClick() override;
    // The anode whose Kα1 is the wavelength the input's file gave, when it gave one.
    void SourceSet() override;
};

}  // namespace rpgui
