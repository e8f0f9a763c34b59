/*
 * Runs the plate digitizing method on the window's picture. The constructor adds two number fields
 * to the colours page and fixes the method's table entry. The command copies picture and settings,
 * computes the profile under RunBusy and hands it to ShowProfile.
 */
#include "gui/digitizing/UOpti2002.h"

#include "gui/shell/BusyRun.h"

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
    // Inserted before the layout's last item, so that item stays at the bottom of the page.
    l->insertWidget(l->count() - 1, box);
    SetDigitizer(rp::DigitizerInfo(rp::TDigitizeMethod::Plate));
}

void TFOpti2002::AdigitalExecute() {
    // On a worker thread, over copies of the picture and the settings.
    const rp::RgbImage image = PictureRgb();
    const rp::TGraphWinSettings settings = PositionSettings();
    rp::TDigitizedProfile profile;
    // False ends the command here, and the profile already on show stays.
    if (!RunBusy(this, tr("Оцифровка фотопластинки..."), [&](const rp::TProgressSink&) {
            profile = rp::Digitize(rp::TDigitizeMethod::Plate, image, settings, false);
        }))
        return;
    ShowProfile(std::move(profile));
}

}  // namespace rpgui
