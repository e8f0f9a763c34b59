#include "gui/preprocessing/USelectDublet.h"

#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/files/Anodes.h"
#include "gui/shell/NumberFormat.h"
#include "gui/widgets/AnodeChoice.h"
#include "gui/widgets/KVComb.h"
#include "gui/widgets/KVRadioGroup.h"

namespace rpgui {

TFSelectDublet::TFSelectDublet(QWidget* parent) : TFSelectCalc(parent) {
    setWindowTitle(QStringLiteral("Выделение дублета"));
    KV_Dublet.SetSource(&R_Data);
    KV_Dublet.SetDistance(&R_Calc);

    RGType->setTitle(QStringLiteral("Дублет"));
    RGType->SetItems({QStringLiteral("Речингер (слева)"), QStringLiteral("Речингер (справа)")});
    RGType->SetItemIndex(0);
    RGType->setEnabled(false);

    Label1 = new QLabel(QStringLiteral("АНОД"), Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    KVL = new TKVLookupComboBox(Panel2);
    KVL->setObjectName(QStringLiteral("KVL"));
    KVL->SetStyle(TKVLookupComboBox::csDropDownList);
    KVL->SetEnableValues(true);
    QStringList names, values;
    for (const rp::TAnodeRec& a : rp::Anodes()) {
        names << QString::fromStdString(a.Name);
        values << QString::number(a.Z);
    }
    KVL->SetItems(names);
    KVL->SetValues(values);
    if (!values.isEmpty()) KVL->SetComboText(values.first());
    Panel2Layout()->addWidget(Label1);
    Panel2Layout()->addWidget(KVL);

    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    LbL1 = new QLabel(Panel3);
    LbL1->setObjectName(QStringLiteral("LbL1"));
    LbL2 = new QLabel(Panel3);
    LbL2->setObjectName(QStringLiteral("LbL2"));
    for (QLabel* l : {LbL1, LbL2}) l->setStyleSheet(QStringLiteral("color: #0000c0;"));
    form->addRow(QStringLiteral("Kα1, Å"), LbL1);
    form->addRow(QStringLiteral("Kα2, Å"), LbL2);
    Panel3Layout()->addLayout(form);
    RGShift = new TKVRadioGroup(QStringLiteral("Сдвиг Kα2"),
                                {QStringLiteral("по каждой точке"), QStringLiteral("средний")},
                                rp::dsPerPoint, Panel3);
    RGShift->setObjectName(QStringLiteral("RGShift"));
    Panel3Layout()->addWidget(RGShift);

    BBCalc->setVisible(true);
    RGPlot->setVisible(false);
    RGSelelect->setVisible(false);
    SLeft.Visible = false;
    SRight.Visible = false;

    ApplyAnode();
    connect(KVL, &QComboBox::currentIndexChanged, this, [this] { ApplyAnode(); });
    connect(RGShift, &TKVRadioGroup::Clicked, this, [this] { ApplyAnode(); });
}

void TFSelectDublet::ApplyAnode() {
    const int z = KVL->ComboText().toInt();
    KV_Dublet.SetLalfa1(rp::GetLalfa1(z));
    KV_Dublet.SetLalfa2(rp::GetLalfa2(z));
    LbL1->setText(FormatFixed(KV_Dublet.Lalfa1(), 8, 15));
    LbL2->setText(FormatFixed(KV_Dublet.Lalfa2(), 8, 15));
    KV_Dublet.Setmode_dublet(RGType->ItemIndex());
    KV_Dublet.SetShiftMode(RGShift->ItemIndex() == 1 ? rp::dsMean : rp::dsPerPoint);
}

void TFSelectDublet::SourceSet() {
    if (SelectAnodeOfWavelength(*KVL, R_Data.FWavelength)) ApplyAnode();
}

void TFSelectDublet::RGTypeClick() {
    ApplyAnode();
}

QString TFSelectDublet::GetTitle() {
    return QStringLiteral("Дублет");
}

QString TFSelectDublet::GetParams() {
    return QStringLiteral("(Анод  ") + KVL->currentText() + QStringLiteral(")");
}

void TFSelectDublet::Recalculate() {
    KV_Dublet.Execute();
    KV_Dublet.ADD_TEXT(FStepLines);
}

}  // namespace rpgui
