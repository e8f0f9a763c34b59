/*
 * Acquires one picture from a scanner: a session is opened, its devices are listed, the dialog
 * asks for device, mode and resolution, and the session scans with the answer. The dialog does not
 * talk to the scanner itself; it gets the modes through the function it was given, again at each
 * change of the selected row. Captions are translated for display only, while the SANE names
 * travel as item data into the request.
 */
#include "gui/digitizing/UScanSource.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "gui/shell/PromptService.h"

namespace rpgui {

QString TFScanSource::ModeCaption(const QString& saneMode) {
    // Translated when asked for: the language is the run's.
    static const struct {
        const char* sane;
        const char* caption;
    } names[] = {
        {"Color", QT_TRANSLATE_NOOP("rpgui::TFScanSource", "Цветной")},
        {"Gray", QT_TRANSLATE_NOOP("rpgui::TFScanSource", "Оттенки серого")},
        {"Lineart", QT_TRANSLATE_NOOP("rpgui::TFScanSource", "Чёрно-белый")},
        {"Halftone", QT_TRANSLATE_NOOP("rpgui::TFScanSource", "Полутоновый")},
    };
    // Names are compared without regard to case; a mode outside the table is shown under the name
    // the scanner gave it.
    for (const auto& n : names)
        if (saneMode.compare(QLatin1String(n.sane), Qt::CaseInsensitive) == 0) return tr(n.caption);
    return saneMode;
}

TFScanSource::TFScanSource(const QList<TScanDevice>& devices, ModeQuery modesOf, QWidget* parent)
    : TKVFormCommon(parent), FDevices(devices), FModesOf(std::move(modesOf)) {
    setWindowTitle(tr("Выбор сканера"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->addWidget(new QLabel(tr("Сканеры:"), body));
    DeviceList = new QListWidget(body);
    DeviceList->setObjectName(QStringLiteral("DeviceList"));
    for (const TScanDevice& d : FDevices) DeviceList->addItem(d.Label());
    if (!FDevices.isEmpty()) DeviceList->setCurrentRow(0);
    DeviceList->setMinimumWidth(360);
    layout->addWidget(DeviceList, 1);

    auto* form = new QFormLayout;
    ModeBox = new QComboBox(body);
    ModeBox->setObjectName(QStringLiteral("ModeBox"));
    form->addRow(tr("Режим:"), ModeBox);
    ResolutionEdit = new QSpinBox(body);
    ResolutionEdit->setObjectName(QStringLiteral("ResolutionEdit"));
    ResolutionEdit->setRange(25, 4800);
    ResolutionEdit->setValue(kDefaultResolution);
    ResolutionEdit->setSuffix(tr(" точек на дюйм"));
    form->addRow(tr("Разрешение:"), ResolutionEdit);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BBScan = new QPushButton(tr("Сканировать"), body);
    BBScan->setObjectName(QStringLiteral("BBScan"));
    BBScan->setDefault(true);
    BBCancel = new QPushButton(tr("Отмена"), body);
    BBCancel->setObjectName(QStringLiteral("BBCancel"));
    buttons->addWidget(BBScan);
    buttons->addWidget(BBCancel);
    layout->addLayout(buttons);
    SetCentralWidget(body);
    SetButtonResult(BBScan, mrOk);
    SetButtonResult(BBCancel, mrCancel);
    connect(DeviceList, &QListWidget::itemDoubleClicked, this, [this] { SetModalResult(mrOk); });
    connect(DeviceList, &QListWidget::currentRowChanged, this, [this] { FillModes(); });
    // Row 0 was selected before currentRowChanged was connected, so the first list of modes has to
    // be filled by hand.
    FillModes();
    resize(440, 300);
}

void TFScanSource::FillModes() {
    ModeBox->clear();
    const int row = DeviceList->currentRow();
    // currentRow is -1 when nothing is selected, and the query function may be empty. Both give an
    // empty list and so the single fallback item below.
    const QStringList modes = row >= 0 && row < FDevices.size() && FModesOf
                                  ? FModesOf(FDevices[row].Name)
                                  : QStringList();
    // The SANE name is kept as item data, since Request must return it and not the translated
    // caption.
    for (const QString& m : modes) ModeBox->addItem(ModeCaption(m), m);
    if (modes.isEmpty()) ModeBox->addItem(tr("Как настроен сканер"), QString());
    // Curves are told apart by colour: colour when the scanner has it.
    const int color = ModeBox->findData(QStringLiteral("Color"));
    // findData gives -1 when there is no colour mode; the first item is chosen then.
    ModeBox->setCurrentIndex(color >= 0 ? color : 0);
}

TScanRequest TFScanSource::Request() const {
    TScanRequest r;
    const int row = DeviceList->currentRow();
    if (row >= 0 && row < FDevices.size()) r.Device = FDevices[row].Name;
    r.Mode = ModeBox->currentData().toString();
    r.Resolution = ResolutionEdit->value();
    return r;
}

namespace {

// The wait cursor while the scanner works (the program waits for it).
struct TWaitCursor {
    // Qt stacks override cursors, so each set needs its own restore. Tying the pair to a block
    // also restores the cursor on an early exit or an exception.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

bool AcquireScannedPicture(QImage& picture, QWidget* parent) {
    // Declared before the dialog, whose mode query holds a reference to it, and therefore
    // destroyed after it.
    TScannerSession session;
    if (!session.Ok()) {
        Prompts().ShowError(session.Error());
        return false;
    }
    QList<TScanDevice> devices;
    {
        // The inner block ends the wait cursor before a message or the dialog can open.
        TWaitCursor wait;
        devices = session.Devices();
    }
    if (devices.isEmpty()) {
        Prompts().ShowError(ScannerNoDeviceText());
        return false;
    }
    TFScanSource dialog(
        devices, [&session](const QString& device) { return session.Modes(device); }, parent);
    if (dialog.ShowModal() != mrOk) return false;
    const TScanRequest request = dialog.Request();
    if (request.Device.isEmpty()) return false;
    QImage scanned;
    QString error;
    bool ok;
    {
        TWaitCursor wait;
        ok = session.Scan(request, scanned, error);
    }
    if (!ok) {
        Prompts().ShowError(error);
        return false;
    }
    // Assigned only after a successful scan: on every earlier return the caller's picture is
    // untouched.
    picture = scanned;
    return true;
}

}  // namespace rpgui
