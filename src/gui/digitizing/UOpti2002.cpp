#include "gui/digitizing/UOpti2002.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"

namespace rpgui {

TFOpti2002::TFOpti2002(QWidget* parent) : TFGraphWin(parent) {
    auto* box = new QGroupBox(TSColors);
    auto* form = new QFormLayout(box);
    c_min = new QLineEdit(QStringLiteral("0"), box);
    c_min->setObjectName(QStringLiteral("c_min"));
    c_max = new QLineEdit(QStringLiteral("0"), box);
    c_max->setObjectName(QStringLiteral("c_max"));
    form->addRow(QStringLiteral("c_min"), c_min);
    form->addRow(QStringLiteral("c_max"), c_max);
    QVBoxLayout* l = ColorsPageLayout();
    l->insertWidget(l->count() - 1, box);
    SetDigitizer(rp::DigitizerInfo(rp::TDigitizeMethod::Plate));
}

void TFOpti2002::AdigitalExecute() {
    ShowProfile(rp::Digitize(rp::TDigitizeMethod::Plate, PictureRgb(), PositionSettings(), false));
}

}  // namespace rpgui
