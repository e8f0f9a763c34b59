#pragma once
// TFSelectDublet: the Kα doublet dialog. The anode chosen in KVL (the anode table, listed in
// table order) fills the Kα1 and Kα2 wavelengths LbL1 and LbL2, which may also be typed; a
// profile from a file that states its own Kα1 and Kα2 starts with them (and the anode of its
// Kα1), one that states Kα1 alone with the anode of that wavelength. ERatio is the intensity
// ratio I(Kα2)/I(Kα1) of the recursion from the left (0,5); RGShift chooses where the Kα2
// image of a point lies: at each point's own angle ("по каждой точке", the default) or one
// mean shift for the profile. Every change of these recalculates at once, so the result shown
// and accepted is always the one of the settings shown; the protocol's header names the
// settings of that result: "(Анод  Cu)" for an anode's lines at the ratio 0,5, else the
// wavelengths and the ratio.
#include "gui/preprocessing/USelectCalc.h"

class QDoubleSpinBox;

namespace rpgui {

class TKVLookupComboBox;

class TFSelectDublet : public TFSelectCalc {
    Q_OBJECT
  public:
    explicit TFSelectDublet(QWidget* parent = nullptr);

    QString GetTitle() override;   // "Дублет"
    QString GetParams() override;  // "(Анод  Cu)", of the last recalculation
    void Recalculate() override;

    // The wavelengths of the selected anode go to LbL1 and LbL2 (without a recalculation).
    void ApplyAnode();
    // What GetParams says for the settings shown.
    QString SettingsText() const;

    rp::TKV_Dublet KV_Dublet;
    QLabel* Label1 = nullptr;  // "АНОД"
    TKVLookupComboBox* KVL = nullptr;
    QDoubleSpinBox* LbL1 = nullptr;    // Kα1, Å
    QDoubleSpinBox* LbL2 = nullptr;    // Kα2, Å
    QDoubleSpinBox* ERatio = nullptr;  // I(Kα2)/I(Kα1)
    TKVRadioGroup* RGShift = nullptr;  // "Сдвиг Kα2": per point (0) or one mean shift (1)

  protected:
    void RGTypeClick() override;
    // The file's own Kα1 and Kα2, or the anode of its wavelength, when it gave them; the
    // Kα2/Kα1 ratio it states, when it states one.
    void SourceSet() override;

  private:
    void BuildWavelengths();
    QString FComputed;  // SettingsText of the last recalculation
};

}  // namespace rpgui
