#include "gui/digitizing/Udifrac.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"

namespace rpgui {

TFDifrac::TFDifrac(QWidget* parent)
    : TFDifrac(rp::DigitizerInfo(rp::TDigitizeMethod::Strip), parent) {}

TFDifrac::TFDifrac(const rp::TDigitizerInfo& info, QWidget* parent) : TFGraphWin(parent) {
    AddAllPointsBox();
    SetDigitizer(info);
}

void TFDifrac::AddAllPointsBox() {
    CBALL = new QCheckBox(QString::fromUtf8(rp::kAllPointsCaption), TSReferences);
    CBALL->setObjectName(QStringLiteral("CBALL"));
    CBALL->setChecked(rp::kAllPointsDefault);
    // Below the reference table and the Alt-click choice, above the closing stretch.
    QVBoxLayout* l = ReferencesPageLayout();
    l->insertWidget(l->count() - 1, CBALL);
}

void TFDifrac::AdigitalExecute() {
    ShowProfile(rp::Digitize(Digitizer()->Method, PictureRgb(), Settings(), CBALL->isChecked()));
}

}  // namespace rpgui
