/*
 * Fetches a picture from a scanner through SANE and assembles the frames it sends into one RGB
 * image. Scan opens the device, applies mode and resolution, then for each frame starts it, reads
 * its layout and pumps its bytes through BeginFrame, AddData and EndFrame, in that order. The
 * builder holds the raw bytes of one frame at a time but keeps the image between frames, so
 * separate red, green and blue frames fill in one channel after another. It uses no SANE types and
 * is compiled in every build; without RPROFILE_HAVE_SANE the session methods give only empty lists
 * or the no-library text.
 */
#include "gui/digitizing/SaneScanner.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstring>

#ifdef RPROFILE_HAVE_SANE
#include <sane/sane.h>
#include <sane/saneopts.h>
#endif

namespace rpgui {

bool ScannerLibraryBuiltIn() {
#ifdef RPROFILE_HAVE_SANE
    return true;
#else
    return false;
#endif
}

QString ScannerNoLibraryText() {
    return QCoreApplication::translate(
        "SaneScanner", "Библиотека сканеров SANE недоступна: сканирование невозможно");
}

QString ScannerNoDeviceText() {
    return QCoreApplication::translate(
        "SaneScanner", "Сканер не найден. Проверьте подключение сканера и настройку SANE");
}

QString TScanDevice::Label() const {
    // The trim removes the joining blank when the vendor or the model is empty; with vendor, model
    // and type all empty the label is the bare device name.
    QString s = (Vendor + QLatin1Char(' ') + Model).trimmed();
    if (!Type.isEmpty()) s += QStringLiteral(" (") + Type + QLatin1Char(')');
    if (s.isEmpty()) return Name;
    return s + QStringLiteral(" — ") + Name;
}

// ---- frames into a picture -----------------------------------------------------------------

namespace {

int ChannelsOf(TScanFrame f) {
    return f == TScanFrame::Rgb ? 3 : 1;
}

// Sample `index` of a line (channels interleaved), scaled to 0..255.
int Sample(const uint8_t* line, int index, int depth) {
    switch (depth) {
        case 1:
            // Eight samples share a byte, the leftmost in the highest bit: index 10 is in byte 1,
            // shifted right by 5.
            return (line[index >> 3] >> (7 - (index & 7))) & 1 ? 255 : 0;
        case 16: {
            uint16_t v;
            // Copied rather than read through a pointer, because a row may start at an odd
            // address. The high byte is kept: 0xABCD gives 0xAB.
            std::memcpy(&v, line + 2 * static_cast<size_t>(index), 2);  // host byte order
            return v >> 8;
        }
        default:
            return line[index];
    }
}

}  // namespace

bool TScanImageBuilder::BeginFrame(const TScanFrameFormat& format, QString& error) {
    FData.clear();
    FFormat = format;
    const int channels = ChannelsOf(format.Frame);
    if (format.Depth != 1 && format.Depth != 8 && format.Depth != 16) {
        error =
            QCoreApplication::translate(
                "SaneScanner", "Сканер передал картинку в неизвестном формате (%1 бит на канал)")
                .arg(format.Depth);
        return false;
    }
    // Lines may be -1 for an unknown height. A height of 0 passes here, but then no byte is
    // accepted and DecodeRows reports that no line came.
    if (format.PixelsPerLine <= 0 || format.PixelsPerLine > kMaxSide || format.Lines > kMaxSide ||
        format.Lines < -1) {
        error = QCoreApplication::translate(
                    "SaneScanner", "Картинка сканера слишком велика или пуста (%1 x %2 точек)")
                    .arg(format.PixelsPerLine)
                    .arg(format.Lines);
        return false;
    }
    // Bits are rounded up to whole bytes: 2550 one-bit pixels need (2550 + 7) / 8 = 319 bytes.
    const long long needed =
        (static_cast<long long>(format.PixelsPerLine) * channels * format.Depth + 7) / 8;
    // The lower bound keeps Sample inside its row and the divisor in DecodeRows above zero; the
    // upper one leaves up to 4096 bytes of row padding.
    if (format.BytesPerLine < needed || format.BytesPerLine > needed + 4096) {
        error = QCoreApplication::translate("SaneScanner",
                                            "Сканер передал картинку в неизвестном формате");
        return false;
    }
    // Once an image exists, only a single-channel frame of the same width can be merged into it; a
    // second grey or interleaved frame would overwrite the picture.
    const bool channelFrame = format.Frame != TScanFrame::Gray && format.Frame != TScanFrame::Rgb;
    if (!FImage.isNull() && (!channelFrame || format.PixelsPerLine != FImage.width())) {
        error = QCoreApplication::translate("SaneScanner",
                                            "Сканер передал несогласованные части картинки");
        return false;
    }
    // With an unknown height the cap is kMaxSide lines, which also bounds the row count computed
    // later.
    const int maxLines = format.Lines >= 0 ? format.Lines : kMaxSide;
    FMaxBytes = static_cast<size_t>(maxLines) * static_cast<size_t>(format.BytesPerLine);
    // At most 64 MB is reserved up front, whatever size the scanner announces; beyond that the
    // vector grows with the data that really arrives.
    FData.reserve(std::min<size_t>(FMaxBytes, size_t(64) << 20));
    return true;
}

void TScanImageBuilder::AddData(const uint8_t* data, size_t size) {
    // The inner min keeps the unsigned subtraction from wrapping. With a cap of 1000 bytes and 900
    // stored, a block of 256 adds only its first 100.
    const size_t room = FMaxBytes - std::min(FMaxBytes, FData.size());
    FData.insert(FData.end(), data, data + std::min(size, room));
}

// The raw bytes are dropped whether decoding succeeds or not, so their memory is not held while
// the next frame is scanned.
bool TScanImageBuilder::EndFrame(QString& error) {
    const bool ok = DecodeRows(error);
    FData.clear();
    FData.shrink_to_fit();
    return ok;
}

bool TScanImageBuilder::DecodeRows(QString& error) {
    const TScanFrameFormat& f = FFormat;
    // Integer division drops an incomplete last line: 1000 bytes at 300 a line give 3 rows.
    int rows = static_cast<int>(FData.size() / static_cast<size_t>(f.BytesPerLine));
    if (rows <= 0) {
        error = QCoreApplication::translate("SaneScanner",
                                            "Сканер не передал ни одной строки картинки");
        return false;
    }
    // The first frame fixes the picture's size, and its height comes from the rows received, not
    // from the number announced.
    if (FImage.isNull()) {
        FImage = QImage(f.PixelsPerLine, rows, QImage::Format_RGB32);
        if (FImage.isNull()) {
            error = QCoreApplication::translate(
                        "SaneScanner", "Недостаточно памяти для картинки сканера (%1 x %2 точек)")
                        .arg(f.PixelsPerLine)
                        .arg(rows);
            return false;
        }
        // The channel cases below read the pixel back and replace one component, so the components
        // not yet received must start at zero.
        FImage.fill(Qt::black);
    }
    // A later channel frame may differ in length: extra rows are cut off, and missing ones leave
    // that channel at zero in the lowest rows.
    rows = std::min(rows, FImage.height());
    for (int y = 0; y < rows; ++y) {
        const uint8_t* src = FData.data() + static_cast<size_t>(y) * f.BytesPerLine;
        // scanLine detaches a shared image first, so a copy handed out earlier by Result keeps its
        // pixels.
        auto* dst = reinterpret_cast<QRgb*>(FImage.scanLine(y));
        for (int x = 0; x < f.PixelsPerLine; ++x) {
            switch (f.Frame) {
                case TScanFrame::Gray: {
                    int v = Sample(src, x, f.Depth);
                    if (f.Depth == 1) v = 255 - v;  // a set bit is black in line art
                    dst[x] = qRgb(v, v, v);
                    break;
                }
                case TScanFrame::Rgb:
                    // The three samples of a pixel lie side by side: pixel 4 uses samples 12, 13
                    // and 14.
                    dst[x] = qRgb(Sample(src, 3 * x, f.Depth), Sample(src, 3 * x + 1, f.Depth),
                                  Sample(src, 3 * x + 2, f.Depth));
                    break;
                case TScanFrame::Red:
                    dst[x] = qRgb(Sample(src, x, f.Depth), qGreen(dst[x]), qBlue(dst[x]));
                    break;
                case TScanFrame::Green:
                    dst[x] = qRgb(qRed(dst[x]), Sample(src, x, f.Depth), qBlue(dst[x]));
                    break;
                case TScanFrame::Blue:
                    dst[x] = qRgb(qRed(dst[x]), qGreen(dst[x]), Sample(src, x, f.Depth));
                    break;
            }
        }
    }
    return true;
}

// ---- the SANE session ----------------------------------------------------------------------

#ifdef RPROFILE_HAVE_SANE

namespace {

QString StatusText(SANE_Status st) {
    return QString::fromLocal8Bit(sane_strstatus(st));
}

// The option called `name` when it is active and may be set; 0 when there is none.
int FindOption(SANE_Handle h, const char* name, const SANE_Option_Descriptor** desc) {
    // In SANE option 0 holds the number of options, itself included, so the search runs from 1 to
    // count - 1.
    SANE_Int count = 0;
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return 0;
    for (int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        if (!d || !d->name || std::strcmp(d->name, name) != 0) continue;
        // An option that exists but cannot be set now counts as absent. `desc` is written only
        // together with a non-zero result, so callers must test the index before using it. The
        // descriptor belongs to SANE and lasts until the device is closed.
        if (!SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap)) return 0;
        *desc = d;
        return i;
    }
    return 0;
}

// Best effort: when the option is missing, is not a string or does not list the mode, the function
// returns quietly and the scan goes on with the device's own setting.
void ApplyMode(SANE_Handle h, const QString& mode) {
    if (mode.isEmpty()) return;
    const SANE_Option_Descriptor* d = nullptr;
    const int opt = FindOption(h, SANE_NAME_SCAN_MODE, &d);
    if (!opt || d->type != SANE_TYPE_STRING || d->size <= 0) return;
    QByteArray value = mode.toUtf8();
    if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST && d->constraint.string_list) {
        const char* found = nullptr;
        for (const SANE_String_Const* s = d->constraint.string_list; *s; ++s)
            if (QString::fromUtf8(*s).compare(mode, Qt::CaseInsensitive) == 0) found = *s;
        if (!found) return;  // the device does not offer that mode: keep its own
        // Sends the device's own spelling, since the match ignores case: a request for "color"
        // becomes "Color" if that is what the list holds.
        value = found;
    }
    // SANE takes a string value in a buffer of the descriptor's size, terminator included. Copying
    // at most size - 1 bytes into zeroed memory keeps the end mark; the check above for a positive
    // size keeps that subtraction from wrapping.
    std::vector<char> buf(static_cast<size_t>(d->size), '\0');
    std::memcpy(buf.data(), value.constData(),
                std::min(buf.size() - 1, static_cast<size_t>(value.size())));
    sane_control_option(h, opt, SANE_ACTION_SET_VALUE, buf.data(), nullptr);
}

void ApplyResolution(SANE_Handle h, int dpi) {
    if (dpi <= 0) return;
    const SANE_Option_Descriptor* d = nullptr;
    const int opt = FindOption(h, SANE_NAME_SCAN_RESOLUTION, &d);
    // Only an option of a single word is handled; a larger size would mean an array, and SANE
    // would read past `w`.
    if (!opt || d->size != static_cast<SANE_Int>(sizeof(SANE_Word))) return;
    if (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) return;
    const bool fixed = d->type == SANE_TYPE_FIXED;
    // A fixed-point word carries 16 fraction bits, so 300 dpi is stored as 300 * 65536. Limits and
    // steps use the same coding and must be converted before any arithmetic.
    auto toDouble = [fixed](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
    double v = dpi;
    if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
        const SANE_Range* r = d->constraint.range;
        v = std::clamp(v, toDouble(r->min), toDouble(r->max));
        const double q = toDouble(r->quant);
        // Valid values are counted in steps from the minimum, not from zero: with minimum 50 and
        // step 25, a request for 310 gives round(10.4) = 10 steps, so 300. A step of 0 means that
        // any value in the range will do.
        if (q > 0) v = toDouble(r->min) + std::round((v - toDouble(r->min)) / q) * q;
    } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list &&
               d->constraint.word_list[0] > 0) {
        // Element 0 holds the number of values and the values follow it. The nearest wins, and on
        // a tie the earlier one: from 150, 300, 600 a request for 200 gives 150, and so does 225.
        double best = toDouble(d->constraint.word_list[1]);
        for (int i = 1; i <= d->constraint.word_list[0]; ++i) {
            const double c = toDouble(d->constraint.word_list[i]);
            if (std::fabs(c - dpi) < std::fabs(best - dpi)) best = c;
        }
        v = best;
    }
    SANE_Word w = fixed ? SANE_FIX(v) : static_cast<SANE_Word>(std::lround(v));
    sane_control_option(h, opt, SANE_ACTION_SET_VALUE, &w, nullptr);
}

// Frame kinds outside these five give false and leave `out` alone; Scan then reports an unknown
// format.
bool FrameOf(SANE_Frame f, TScanFrame& out) {
    switch (f) {
        case SANE_FRAME_GRAY:
            out = TScanFrame::Gray;
            return true;
        case SANE_FRAME_RGB:
            out = TScanFrame::Rgb;
            return true;
        case SANE_FRAME_RED:
            out = TScanFrame::Red;
            return true;
        case SANE_FRAME_GREEN:
            out = TScanFrame::Green;
            return true;
        case SANE_FRAME_BLUE:
            out = TScanFrame::Blue;
            return true;
        default:
            return false;
    }
}

// Closes the device opened for one scan, also when the scan fails half-way.
struct TOpenDevice {
    SANE_Handle handle = nullptr;
    // Runs on every way out of Scan and Modes. SANE wants sane_cancel at the end of a finished
    // scan as well as a broken one, and it must come before sane_close. A null handle means that
    // nothing was opened.
    ~TOpenDevice() {
        if (!handle) return;
        sane_cancel(handle);
        sane_close(handle);
    }
};

}  // namespace

TScannerSession::TScannerSession() {
    SANE_Int version = 0;
    // No authorisation callback is given, so a device that asks for a password gets none from
    // here.
    const SANE_Status st = sane_init(&version, nullptr);
    FOk = st == SANE_STATUS_GOOD;
    if (!FOk) FError = ScannerNoLibraryText() + QStringLiteral(" (") + StatusText(st) + ')';
}

TScannerSession::~TScannerSession() {
    // Paired only with a successful sane_init. It shuts the library down for the whole process, so
    // no other session may still be in use.
    if (FOk) sane_exit();
}

// A failed query and a search that finds nothing both give an empty list.
QList<TScanDevice> TScannerSession::Devices() {
    QList<TScanDevice> list;
    if (!FOk) return list;
    const SANE_Device** devices = nullptr;
    // SANE_FALSE asks for network devices too, not just local ones. The array ends with a null
    // pointer and belongs to SANE, so its strings are copied into QString below.
    if (sane_get_devices(&devices, SANE_FALSE) != SANE_STATUS_GOOD || !devices) return list;
    for (const SANE_Device** d = devices; *d; ++d) {
        TScanDevice dev;
        dev.Name = QString::fromLocal8Bit((*d)->name ? (*d)->name : "");
        dev.Vendor = QString::fromLocal8Bit((*d)->vendor ? (*d)->vendor : "");
        dev.Model = QString::fromLocal8Bit((*d)->model ? (*d)->model : "");
        dev.Type = QString::fromLocal8Bit((*d)->type ? (*d)->type : "");
        // An entry without a name is left out, since the name is what Scan and Modes open a device
        // by.
        if (!dev.Name.isEmpty()) list.append(dev);
    }
    return list;
}

QStringList TScannerSession::Modes(const QString& device) {
    QStringList modes;
    if (!FOk) return modes;
    TOpenDevice dev;
    const QByteArray name = device.toLocal8Bit();
    if (sane_open(name.constData(), &dev.handle) != SANE_STATUS_GOOD) {
        // Clears whatever the failed open may have left, so that the destructor does not close it.
        dev.handle = nullptr;
        return modes;
    }
    const SANE_Option_Descriptor* d = nullptr;
    if (FindOption(dev.handle, SANE_NAME_SCAN_MODE, &d) && d->type == SANE_TYPE_STRING &&
        d->constraint_type == SANE_CONSTRAINT_STRING_LIST && d->constraint.string_list)
        for (const SANE_String_Const* m = d->constraint.string_list; *m; ++m)
            modes << QString::fromUtf8(*m);
    return modes;
}

bool TScannerSession::Scan(const TScanRequest& request, QImage& picture, QString& error) {
    if (!FOk) {
        error = FError;
        return false;
    }
    TOpenDevice dev;
    const QByteArray name = request.Device.toLocal8Bit();
    SANE_Status st = sane_open(name.constData(), &dev.handle);
    if (st != SANE_STATUS_GOOD) {
        dev.handle = nullptr;
        error = QCoreApplication::translate("SaneScanner", "Не удалось открыть сканер \"%1\": %2")
                    .arg(request.Device, StatusText(st));
        return false;
    }
    // Neither call reports failure. Setting one option may change others in SANE, so each helper
    // looks up its option afresh at the moment it is needed.
    ApplyMode(dev.handle, request.Mode);
    ApplyResolution(dev.handle, request.Resolution);

    TScanImageBuilder builder;
    std::vector<uint8_t> buf(size_t(256) << 10);
    // A colour scan may come in one frame per channel; a scanner that never ends is stopped.
    for (int frame = 0; frame < 8; ++frame) {
        st = sane_start(dev.handle);
        if (st != SANE_STATUS_GOOD) {
            error = QCoreApplication::translate("SaneScanner", "Ошибка сканирования: %1")
                        .arg(StatusText(st));
            return false;
        }
        SANE_Parameters p{};
        // Asked after sane_start because SANE guarantees exact values only then; before it they
        // are estimates. It is repeated for each frame, as the channel and the last-frame flag
        // change.
        st = sane_get_parameters(dev.handle, &p);
        TScanFrameFormat f;
        if (st != SANE_STATUS_GOOD || !FrameOf(p.format, f.Frame)) {
            error = QCoreApplication::translate("SaneScanner",
                                                "Сканер передал картинку в неизвестном формате");
            return false;
        }
        f.Depth = p.depth;
        f.PixelsPerLine = p.pixels_per_line;
        f.BytesPerLine = p.bytes_per_line;
        f.Lines = p.lines;
        if (!builder.BeginFrame(f, error)) return false;
        // Counts successive reads that succeed but bring no bytes; data resets it, and past a
        // million the scan is given up instead of looping for ever.
        int idle = 0;
        for (;;) {
            SANE_Int len = 0;
            st = sane_read(dev.handle, buf.data(), static_cast<SANE_Int>(buf.size()), &len);
            // Bytes are stored before the status is looked at, so data delivered together with a
            // final status is not lost.
            if (len > 0) {
                builder.AddData(buf.data(), static_cast<size_t>(len));
                idle = 0;
            }
            if (st == SANE_STATUS_EOF) break;
            if (st != SANE_STATUS_GOOD) {
                error = QCoreApplication::translate("SaneScanner", "Ошибка сканирования: %1")
                            .arg(StatusText(st));
                return false;
            }
            if (len <= 0 && ++idle > 1000000) {
                error = QCoreApplication::translate("SaneScanner", "Сканер не передаёт данных");
                return false;
            }
        }
        if (!builder.EndFrame(error)) return false;
        // `picture` is assigned only here, so after a failure the caller's image is unchanged.
        if (p.last_frame) {
            picture = builder.Result();
            return true;
        }
    }
    // Reached when eight frames were decoded and none was marked as the last.
    error =
        QCoreApplication::translate("SaneScanner", "Сканер передал несогласованные части картинки");
    return false;
}

#else  // no scanner library in this build

// FOk keeps its initial false, so Ok fails and Error explains why, just as after a failed
// sane_init.
TScannerSession::TScannerSession() : FError(ScannerNoLibraryText()) {}
TScannerSession::~TScannerSession() = default;
QList<TScanDevice> TScannerSession::Devices() {
    return {};
}
QStringList TScannerSession::Modes(const QString&) {
    return {};
}
bool TScannerSession::Scan(const TScanRequest&, QImage&, QString& error) {
    error = FError;
    return false;
}

#endif

}  // namespace rpgui
