/*
 * Smooths R_Data into R_Calc through KV_Smooth. The window width and the kind of smoothing are
 * read from the controls at each Recalculate, so the values given to KV_Smooth in the constructor
 * never reach Execute.
 */
#include "gui/preprocessing/USelectSmooth.h"
#include "gui/shell/QtText.h"

#include <QFrame>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "gui/widgets/KVRadioGroup.h"

namespace rpgui {

TFSelectSmooth::TFSelectSmooth(QWidget* parent) : TFSelectCalc(parent) {
    setWindowTitle(tr("Сглаживание  (цифровая фильтрация)"));
    KV_Smooth.SetSource(&R_Data);
    KV_Smooth.SetDistance(&R_Calc);
    KV_Smooth.SetWidthOfBase(5);
    KV_Smooth.SetSmoothMode(0);

    RGType->setTitle(tr("Вид сглаживания"));
    // The item index is passed on as the smoothing mode: 0 linear, 1 cubic, 2 median. Reordering
    // the items would change what each one calculates.
    RGType->SetItems({tr("Линейное"), tr("Кубическое "), tr("Медианное")});
    RGType->SetItemIndex(1);
    Label1 = new QLabel(tr("Ширина окна (база)"), Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Panel2Layout()->addWidget(Label1);
    SE_W = new QSpinBox(Panel3);
    SE_W->setObjectName(QStringLiteral("SE_W"));
    SE_W->setRange(3, 10);
    SE_W->setValue(5);
    DisableTyping(SE_W);  // the arrows only
    Panel3Layout()->addWidget(SE_W);
    // KV_Smooth is given no mark positions, so the marks and the controls that choose them are
    // hidden.
    RGPlot->setVisible(false);
    RGSelelect->setVisible(false);
    SLeft.Visible = false;
    SRight.Visible = false;
    R_Calc.SetCaption("Smoothing data");
    SCalc.Title = ToStdString(tr("Результат"));

    // Connected after setValue, so the initial width does not start a recalculation during
    // construction.
    connect(SE_W, &QSpinBox::valueChanged, this, [this] { ParamsChanged(); });
}

QString TFSelectSmooth::GetTitle() {
    return tr("Сглаживание");
}

QString TFSelectSmooth::GetParams() {
    return QString();
}

void TFSelectSmooth::Recalculate() {
    KV_Smooth.SetWidthOfBase(SE_W->value());
    KV_Smooth.SetSmoothMode(RGType->ItemIndex());
    KV_Smooth.Execute();
    KV_Smooth.ADD_TEXT(FStepLines);
}

}  // namespace rpgui
