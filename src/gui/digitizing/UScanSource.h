#pragma once
// TFScanSource: the scanner dialog of the image window's "&Сканировать". It lists the
// scanners SANE reaches and the settings of the scan (mode and resolution); "Сканировать"
// confirms.
//
//     QImage picture;
//     if (rpgui::AcquireScannedPicture(picture, this)) ReplacePicture(picture);
//
// AcquireScannedPicture runs the whole acquisition: it starts the scanner library, asks for
// the scanner in this dialog, scans one picture and closes the device and the library in any
// case. Every failure (no library, no scanner, a scanner error) is shown as a message through
// the prompt service; Cancel shows nothing. Tests answer the dialog with ScriptedModal.
#include <QList>

#include "digitizing/SaneScanner.h"
#include "shell/uKVFormCommon.h"

class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace rpgui {

class TFScanSource : public TKVFormCommon {
    Q_OBJECT
  public:
    explicit TFScanSource(const QList<TScanDevice>& devices, QWidget* parent = nullptr);

    // The chosen scanner and settings (the device empty when none is selected).
    TScanRequest Request() const;
    const QList<TScanDevice>& Devices() const { return FDevices; }

    // Scan modes offered, with the SANE mode names they stand for.
    static const QList<QPair<QString, QString>>& ModeItems();
    static constexpr int kDefaultResolution = 300;

    QListWidget* DeviceList = nullptr;
    QComboBox* ModeBox = nullptr;
    QSpinBox* ResolutionEdit = nullptr;
    QPushButton* BBScan = nullptr;
    QPushButton* BBCancel = nullptr;

  private:
    QList<TScanDevice> FDevices;
};

// The whole acquisition of one picture; true when `picture` holds a scanned picture.
bool AcquireScannedPicture(QImage& picture, QWidget* parent = nullptr);

}  // namespace rpgui
