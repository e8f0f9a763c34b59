// Picture files through the program's two ways of reading them: `digitize`'s (the CLI's picture
// library: Qt's image readers, then the core conversion of decoded pixels) and the image
// window's (its picture file module: the readers with the orientation tag, transparency over
// white, then the window's pixels), and the digitizing of what was read.
//
// Input: one byte choosing the file's extension (the format is told by the first bytes alone:
// names of formats not offered must change nothing), then the file's bytes.
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "cli/picture/PictureReader.h"
#include "core/digitizing/Digitizers.h"
#include "core/digitizing/ImageWindowRules.h"
#include "gui/digitizing/PictureFile.h"

using namespace rp;

namespace {

const char* const kExt[] = {".png", ".bmp",  ".jpg",  ".gif", ".ppm", ".pgm",  ".pbm",  ".xpm",
                            ".svg", ".tiff", ".webp", ".ico", ".tga", ".wbmp", ".icns", ".mng"};

// The digitizing of a picture that was read, with settings that take every column.
void Digitizes(const RgbImage& picture) {
    if (static_cast<long long>(picture.Width()) * picture.Height() > 256 * 256) return;
    TGraphWinSettings s;
    s.StartColor = PixelColor(0, 0, 0);
    s.EndColor = PixelColor(128, 128, 128);
    for (const TDigitizerInfo& info : Digitizers()) {
        TDigitizedProfile p;
        if (rpfuzz::Reported([&] { p = Digitize(info.Method, picture, s, false); }))
            rpfuzz::Require(p.X.size() == p.Y.size(), "a position for every value");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The readers of some formats (SVG) need the GUI application; no screen is used.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);  // lives for the whole run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpfuzz::Bytes in(data, size);
    const std::string path = rpfuzz::ScratchFile(std::string("picture") +
                                                 kExt[in.Byte() % (sizeof kExt / sizeof *kExt)]);
    rpfuzz::WriteBytes(path, in.Rest());

    // digitize's way.
    RgbImage viaCli;
    std::string cliError;
    const bool cliRead = rpcli::ReadPicture(path, viaCli, cliError);
    if (cliRead) {
        rpfuzz::Require(viaCli.Width() > 0 && viaCli.Height() > 0, "a picture read has pixels");
        Digitizes(viaCli);
    } else {
        rpfuzz::Require(!cliError.empty(), "a picture that is not read says why");
    }

    // The image window's way.
    QString windowError;
    const QImage kept = rpgui::ReadPictureFile(QString::fromStdString(path), windowError);
    if (kept.isNull()) {
        rpfuzz::Require(!windowError.isEmpty(), "a picture that is not read says why");
        return 0;
    }
    rpfuzz::Require(kept.format() == QImage::Format_RGB32, "the window keeps 32-bit RGB");
    RgbImage viaWindow;
    if (!rpfuzz::Reported([&] { viaWindow = rpgui::PictureToRgb(kept); })) return 0;
    rpfuzz::Require(viaWindow.Width() == kept.width() && viaWindow.Height() == kept.height(),
                    "the window's pixels are its picture's");
    // Both ways read the same picture (the window may turn it by its orientation tag).
    if (cliRead)
        rpfuzz::Require(static_cast<long long>(viaCli.Width()) * viaCli.Height() ==
                            static_cast<long long>(viaWindow.Width()) * viaWindow.Height(),
                        "both ways read as many pixels");
    return 0;
}
