#pragma once
// Scanner access for the image window through SANE (Scanner Access Now Easy). The program is
// linked with libsane when the build finds it (RPROFILE_HAVE_SANE); without it every session
// reports that no scanner library is available.
//
//     rpgui::TScannerSession session;            // sane_init; sane_exit when it goes
//     if (!session.Ok()) { show(session.Error()); return; }
//     QList<rpgui::TScanDevice> devices = session.Devices();
//     rpgui::TScanRequest r;  r.Device = devices[0].Name;  r.Mode = "Color";  r.Resolution = 300;
//     QImage picture;  QString error;
//     if (!session.Scan(r, picture, error)) show(error);
//
// The devices SANE sees follow its configuration (SANE_CONFIG_DIR, dll.conf). Tests point
// SANE_CONFIG_DIR at a folder whose dll.conf enables only the "test" backend.
//
// TScanImageBuilder turns the frames a scanner sends (grey, interleaved colour, or one frame
// per colour channel; 1, 8 or 16 bits a sample) into one 24-bit picture.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rpgui {

// Whether the program was built with the scanner library.
bool ScannerLibraryBuiltIn();

// Texts of the scanner acquisition.
QString ScannerNoLibraryText();  // no scanner library in this build, or it failed to start
QString ScannerNoDeviceText();   // the library found no scanner

struct TScanDevice {
    QString Name;  // the device name SANE opens, e.g. "test:0"
    QString Vendor, Model, Type;
    // "Vendor Model (type) — name" for the device list.
    QString Label() const;
};

struct TScanRequest {
    QString Device;
    // Scan mode as SANE names it ("Color", "Gray", "Lineart"); empty or not offered by the
    // device: the device's own setting.
    QString Mode;
    // Dots per inch; 0 = the device's own setting. Snapped to what the device accepts.
    int Resolution = 0;
};

// The layout of one frame of a scan.
enum class TScanFrame { Gray, Rgb, Red, Green, Blue };
struct TScanFrameFormat {
    TScanFrame Frame = TScanFrame::Gray;
    int Depth = 8;  // bits per sample: 1, 8 or 16
    int PixelsPerLine = 0;
    int BytesPerLine = 0;
    int Lines = -1;  // -1 when the scanner does not know in advance (hand scanners)
};

class TScanImageBuilder {
  public:
    // Largest picture accepted (each side).
    static constexpr int kMaxSide = 30000;

    // Starts a frame; false (with a message) for a layout that cannot be read or a frame that
    // does not fit the frames before it.
    bool BeginFrame(const TScanFrameFormat& format, QString& error);
    // Bytes of the current frame, in the order received. Bytes beyond the announced lines are
    // dropped.
    void AddData(const uint8_t* data, size_t size);
    // Writes the frame into the picture; false when it held no complete line.
    bool EndFrame(QString& error);
    // The picture so far (null before the first completed frame).
    QImage Result() const { return FImage; }

  private:
    bool DecodeRows(QString& error);
    TScanFrameFormat FFormat;
    std::vector<uint8_t> FData;
    size_t FMaxBytes = 0;
    QImage FImage;
};

// One use of the scanner library: initialised on construction, closed on destruction (after
// every device opened through it is closed).
class TScannerSession {
  public:
    TScannerSession();
    ~TScannerSession();
    TScannerSession(const TScannerSession&) = delete;
    TScannerSession& operator=(const TScannerSession&) = delete;

    bool Ok() const { return FOk; }
    QString Error() const { return FError; }

    // The scanners the library reaches (local and networked).
    QList<TScanDevice> Devices();
    // The scan modes a device offers, as SANE names them ("Color", "Gray", ...), in the
    // device's order; empty when it has no choice of mode or cannot be opened.
    QStringList Modes(const QString& device);
    // Opens the device, applies the request, scans one picture and closes the device again
    // in any case. False with a message when anything fails.
    bool Scan(const TScanRequest& request, QImage& picture, QString& error);

  private:
    bool FOk = false;
    QString FError;
};

}  // namespace rpgui
