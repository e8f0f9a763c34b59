#pragma once
// TFScanSource: the scanner dialog of the image window's "&Сканировать". It lists the
// scanners SANE reaches and the settings of the scan: the modes the selected scanner offers
// (colour first when it has one) and the resolution; "Сканировать" confirms.
//
//     QImage picture;
//     if (rpgui::AcquireScannedPicture(picture, this)) ReplacePicture(picture);
//
// AcquireScannedPicture runs the whole acquisition: it starts the scanner library, asks for
// the scanner in this dialog, scans one picture and closes the device and the library in any
// case. Every failure (no library, no scanner, a scanner error) is shown as a message through
// the prompt service; Cancel shows nothing. Tests answer the dialog with ScriptedModal.
#include <QList>
#include <QStringList>
#include <functional>

#include "gui/digitizing/SaneScanner.h"
#include "gui/shell/uKVFormCommon.h"

class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace rpgui {

class TFScanSource : public TKVFormCommon {
    Q_OBJECT
  public:
    // `modesOf` gives the scan modes of a device (SANE names); none: the device's own mode.
    using ModeQuery = std::function<QStringList(const QString& device)>;
    TFScanSource(const QList<TScanDevice>& devices, ModeQuery modesOf, QWidget* parent = nullptr);

    // The chosen scanner and settings (the device empty when none is selected).
    TScanRequest Request() const;
    const QList<TScanDevice>& Devices() const { return FDevices; }

    // The caption of a SANE scan mode in the mode box ("Color" -> "Цветной").
    static QString ModeCaption(const QString& saneMode);
    static constexpr int kDefaultResolution = 300;

    QListWidget* DeviceList = nullptr;
    QComboBox* ModeBox = nullptr;
    QSpinBox* ResolutionEdit = nullptr;
    QPushButton* BBScan = nullptr;
    QPushButton* BBCancel = nullptr;

  private:
    void FillModes();
    QList<TScanDevice> FDevices;
    ModeQuery FModesOf;
};

// The whole acquisition of one picture; true when `picture` holds a scanned picture.
bool AcquireScannedPicture(QImage& picture, QWidget* parent = nullptr);

}  // namespace rpgui
