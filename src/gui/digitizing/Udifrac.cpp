#include "gui/digitizing/Udifrac.h"

#include "gui/shell/BusyRun.h"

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
    CBALL = new QCheckBox(QString::fromStdString(rp::Tr(rp::kAllPointsCaption)), TSReferences);
    CBALL->setObjectName(QStringLiteral("CBALL"));
    CBALL->setChecked(rp::kAllPointsDefault);
    // Below the reference table and the Alt-click choice, above the closing stretch.
    QVBoxLayout* l = ReferencesPageLayout();
    l->insertWidget(l->count() - 1, CBALL);
}

void TFDifrac::AdigitalExecute() {
    // On a worker thread, over copies of the picture and the settings.
    const rp::TDigitizeMethod method = Digitizer()->Method;
    const rp::RgbImage image = PictureRgb();
    const rp::TGraphWinSettings settings = Settings();
    const bool all = CBALL->isChecked();
    rp::TDigitizedProfile profile;
    if (!RunBusy(this, tr("Оцифровка картинки..."), [&](const rp::TProgressSink&) {
            profile = rp::Digitize(method, image, settings, all);
        }))
        return;
    ShowProfile(std::move(profile));
}

}  // namespace rpgui
