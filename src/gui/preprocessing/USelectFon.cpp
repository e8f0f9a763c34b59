#include "gui/preprocessing/USelectFon.h"

#include <QPushButton>

#include "gui/widgets/KVRadioGroup.h"

namespace rpgui {

TFSelectFon::TFSelectFon(QWidget* parent) : TFSelectCalc(parent) {
    setWindowTitle(QStringLiteral("Отделение фона"));
    KV_DelFon1.SetSource(&R_Data);
    KV_DelFon1.SetDistance(&R_Calc);
    KV_DelFon1.SetFon(&R_Fon);
    KV_DelFon1.SetLeftPoint(0);
    KV_DelFon1.SetRightPoint(0);
    KV_DelFon1.SetMode(3);

    RGType->setTitle(QStringLiteral("Вид фона "));
    RGType->SetItems({QStringLiteral("Прямой"), QStringLiteral("Косой")});
    RGType->SetItemIndex(1);
    RGType->setEnabled(false);
    // The item index is the step's Mode: 0 the middle, 1 the left, 2 the right, 3 both.
    RGPlot->SetItems({QStringLiteral("между метками"), QStringLiteral("левее желтой метки"),
                      QStringLiteral("правее красной метки"),
                      QStringLiteral("левее желтой и правее красной")});
    RGPlot->SetItemIndex(3);
    SFon.ShowInLegend = true;
    SFon.Title = "Фон";
    BBOk->setText(QStringLiteral("Выход с подтверждением"));
    BBCancel->setText(QStringLiteral("Отменить  вычисления"));
}

QString TFSelectFon::GetTitle() {
    return QStringLiteral("Параметры фона:");
}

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
