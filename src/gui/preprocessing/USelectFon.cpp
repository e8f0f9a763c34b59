/*
 * Fits and subtracts a straight background through KV_DelFon1, which is bound once to the base's
 * R_Data, R_Calc and R_Fon. Each Recalculate passes it the current mark indices and the chosen
 * point range, executes it and collects its description lines.
 */
#include "gui/preprocessing/USelectFon.h"
#include "gui/shell/QtText.h"

#include <QPushButton>

#include "gui/widgets/KVRadioGroup.h"

namespace rpgui {

TFSelectFon::TFSelectFon(QWidget* parent) : TFSelectCalc(parent) {
    setWindowTitle(tr("Отделение фона"));
    KV_DelFon1.SetSource(&R_Data);
    KV_DelFon1.SetDistance(&R_Calc);
    KV_DelFon1.SetFon(&R_Fon);
    // Starting values only: Recalculate sets both points and the mode again before each Execute.
    KV_DelFon1.SetLeftPoint(0);
    KV_DelFon1.SetRightPoint(0);
    KV_DelFon1.SetMode(3);

    RGType->setTitle(tr("Вид фона "));
    RGType->SetItems({tr("Прямой"), tr("Косой")});
    RGType->SetItemIndex(1);
    RGType->setEnabled(false);
    // The item index is the step's Mode: 0 the middle, 1 the left, 2 the right, 3 both.
    RGPlot->SetItems({tr("между метками"), tr("левее желтой метки"), tr("правее красной метки"),
                      tr("левее желтой и правее красной")});
    RGPlot->SetItemIndex(3);
    SFon.ShowInLegend = true;
    SFon.Title = ToStdString(tr("Фон"));
    BBOk->setText(tr("Выход с подтверждением"));
    BBCancel->setText(tr("Отменить  вычисления"));
}

QString TFSelectFon::GetTitle() {
    return tr("Параметры фона:");
}

// Built from the visible title and item text, so rewording either one in the constructor also
// changes the protocol header.
QString TFSelectFon::GetParams() {
    return RGType->title() + QStringLiteral("+") + RGType->SelectedText() + QStringLiteral(";  ");
}

void TFSelectFon::Recalculate() {
    KV_DelFon1.SetLeftPoint(FLeftIndex);
    KV_DelFon1.SetRightPoint(FRightIndex);
    KV_DelFon1.SetMode(RGPlot->ItemIndex());
    KV_DelFon1.Execute();
    KV_DelFon1.ADD_TEXT(FStepLines);
}

}  // namespace rpgui
