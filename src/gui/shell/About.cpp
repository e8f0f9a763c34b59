/*
 * Builds the about dialog: program picture, title, version line and two buttons. The constructor
 * creates and lays out the widgets, then FormCreate fills in the texts and centres the window. The
 * Info button runs a callback held in one slot for the whole program rather than in the form, so
 * it can be installed before a form exists.
 */
#include "gui/shell/About.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/common/Version.h"
#include "gui/shell/AppInfo.h"
#include "gui/shell/UDM.h"

namespace rpgui {

namespace {
// Created on the first call, so it is ready even during static initialisation; the reference lets
// callers both replace and run the routine.
std::function<void()>& InfoRoutine() {
    static std::function<void()> r;
    return r;
}
TAboutForm* AboutBox = nullptr;
}  // namespace

TAboutForm::TAboutForm(QWidget* parent) : TKVFormCommon(parent) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(tr("Информация о программе"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    ProgramIcon = new QLabel(this);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    // A picture of at most 64 pixels in a 72-pixel label keeps 4 pixels free on each side.
    ProgramIcon->setPixmap(DM().Picture(QStringLiteral("Program")).pixmap(64, 64));
    ProgramIcon->setFixedSize(72, 72);
    ProgramIcon->setAlignment(Qt::AlignCenter);

    ProductName = new QLabel(this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    ProductName->setFrameShape(QFrame::Panel);
    ProductName->setFrameShadow(QFrame::Sunken);
    ProductName->setAlignment(Qt::AlignCenter);
    ProductName->setMargin(8);
    QFont pf = ProductName->font();
    pf.setPixelSize(19);
    pf.setBold(true);
    ProductName->setFont(pf);
    QPalette pp = ProductName->palette();
    pp.setColor(QPalette::WindowText, Qt::blue);
    ProductName->setPalette(pp);

    Versiontxt = new QLabel(this);
    Versiontxt->setObjectName(QStringLiteral("Versiontxt"));
    QFont vf = Versiontxt->font();
    vf.setBold(true);
    Versiontxt->setFont(vf);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    BBInfo = new QPushButton(QStringLiteral("Info"), this);
    BBInfo->setObjectName(QStringLiteral("BBInfo"));
    BBInfo->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(BBInfo, &QPushButton::clicked, this, [this] { BBInfoClick(); });

    auto* top = new QHBoxLayout;
    top->addWidget(ProgramIcon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(ProductName);
    texts->addWidget(Versiontxt);
    texts->addStretch(1);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(BBInfo);
    buttons->addStretch(1);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(14, 14, 14, 14);
    root->setSpacing(12);
    root->addLayout(top);
    root->addLayout(buttons);

    root->setSizeConstraint(QLayout::SetFixedSize);  // sized to its contents
    // Must follow the widgets and the root layout, since it writes to the labels and dereferences
    // layout().
    FormCreate();
    setFocusProxy(OKButton);
    OKButton->setFocus();
}

// For example, 2, 1 and 5 give "версия 2.1 (5)" before the Windows text.
QString TAboutForm::VersionText(int major, int minor, int build) {
    return tr("версия %1.%2 (%3)   для  Windows 9х/NT").arg(major).arg(minor).arg(build);
}

QString TAboutForm::VersionText() {
    return VersionText(RPROFILE_VERSION_MAJOR, RPROFILE_VERSION_MINOR, RPROFILE_VERSION_PATCH);
}

// Replaces the earlier routine; an empty function makes the Info button do nothing.
void TAboutForm::SetInfoRoutine(std::function<void()> routine) {
    InfoRoutine() = std::move(routine);
}

void TAboutForm::FormCreate() {
    Versiontxt->setText(VersionText());
    ProductName->setText(ApplicationTitle());
    // Lays out the new texts at once, so the centring below uses the final size.
    layout()->activate();
    adjustSize();
    // With no screen the position stays as it was. A 1920x1040 area at the origin and a 300x200
    // form give (959,519) - (149,99) = (810,420).
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TAboutForm::OKButtonClick() {
    SetModalResult(mrOk);
    // Hiding keeps the form object alive.
    if (!IsModal()) hide();
}

void TAboutForm::BBInfoClick() {
    // Calling an empty std::function would throw, hence the test.
    if (InfoRoutine()) InfoRoutine()();
}

void ShowAboutBox() {
    ShowCommonForm(AboutBox);
}

}  // namespace rpgui
