#pragma once
// TFDifrac: the chart-strip digitizing window ("Оцифровка дифрактограмм", opened by
// "Сканирование с ленты"). Its "Оцифровка" follows a coloured curve drawn by a chart
// recorder, column by column, accepting a pixel only when the curve continues into the next
// column (rp::FollowCurve). The check box CBALL "Все точки" on the "Привязки" page keeps every
// accepted pixel of a column instead of the lowest one.
//
//     auto* w = new rpgui::TFDifrac;
//     rpgui::MainForm()->AddChild(w);
//     w->LoadPicture(fileName);  w->Adigital->trigger();   // w->KVS1 holds the profile
#include "core/digitizing/StripScan.h"  // the strip scan this window runs
#include "gui/digitizing/GraphWin.h"

class QCheckBox;

namespace rpgui {

class TFDifrac : public TFGraphWin {
    Q_OBJECT
  public:
    explicit TFDifrac(QWidget* parent = nullptr);

    // Runs the window's algorithm on the picture and fills KVS1.
    void AdigitalExecute() override;

    QCheckBox* CBALL = nullptr;  // "Все точки"

  protected:
    // For the windows built on this one: the table entry of the derived window.
    TFDifrac(const rp::TDigitizerInfo& info, QWidget* parent);

  private:
    void AddAllPointsBox();
};

}  // namespace rpgui
