// The four binary kinds through the file classes: the .da3 load, every conversion of every
// record, the nearest-position search, in-place edits, and a save of what was read.
//
// Input: one byte choosing the kind (.s2d, .da1, .da2, .da3), one byte of edit choices, then
// the file's bytes.
#include <cmath>
#include <memory>

#include "FuzzSupport.h"
#include "core/files/max2data.h"

using namespace rp;

namespace {

std::unique_ptr<TFile_S2D> MakeKind(int kind) {
    switch (kind) {
        case 0:
            return std::make_unique<TFile_S2D>();
        case 1:
            return std::make_unique<TFile_DA1>();
        case 2:
            return std::make_unique<TFile_DA2>();
        default:
            return std::make_unique<TFile_DA3>();
    }
}

const char* const kExt[] = {"input.s2d", "input.da1", "input.da2", "input.da3"};

int HeaderSize(std::string_view bytes) {
    if (bytes.size() < 6) return bytes.size() == 5 ? static_cast<uint8_t>(bytes[4]) : 0;
    return static_cast<uint8_t>(bytes[4]) | (static_cast<uint8_t>(bytes[5]) << 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpfuzz::Bytes in(data, size);
    const int kind = in.Byte() % 4;
    const int edits = in.Byte();
    // Record counts up to 63: every record costs the same, so larger counts only slow the
    // search (the unit tests read files of 65535 records).
    std::string bytes(in.Rest());
    if (bytes.size() > 4) bytes[4] = static_cast<char>(bytes[4] & 0x3F);
    if (bytes.size() > 5) bytes[5] = 0;
    const std::string path = rpfuzz::ScratchFile(kExt[kind]);
    rpfuzz::WriteBytes(path, bytes);

    // Every record and every conversion of the kind.
    double someWave = 0;
    rpfuzz::Reported([&] {
        auto f = MakeKind(kind);
        f->OpenFile(path, TOpenMode::ReadOnly);
        const int n = f->RecCount();
        rpfuzz::Require(n == HeaderSize(bytes), "RecCount is the header's SIZE");
        for (int i = 0; i < n; ++i) {
            f->ReadRecord(i);
            double w = f->GetWave();
            (void)f->GetTime();
            (void)f->GetInt();
            (void)f->GetIntNormal();
            if (auto* da3 = dynamic_cast<TFile_DA3*>(f.get())) (void)da3->GetMULT();
            if (i == n / 2) someWave = w;
        }
        double wave = someWave + 0.5, intensity = 0;
        int found = f->FindWave(wave, intensity);
        rpfuzz::Require(found >= -1 && found < std::max(n, 1), "FindWave gives a record or -1");
        f->Close();
    });

    // The .da3 load into an array, and a save of what it read.
    if (kind == 3) {
        TKV_GetXYBuffer a;
        a.AddXY(1, 2);
        const bool loaded = rpfuzz::Reported([&] { LoadFromDA3(a, path); });
        if (loaded) {
            rpfuzz::Require(a.Count() == HeaderSize(bytes), "one point per record");
            std::string image;
            if (rpfuzz::Reported([&] { image = SaveToDA3Image(a); })) {
                const std::string again = rpfuzz::ScratchFile("again.da3");
                rpfuzz::WriteBytes(again, image);
                TKV_GetXYBuffer b;
                LoadFromDA3(b, again);
                rpfuzz::Require(b.Count() == a.Count(), "a saved array reads back whole");
                for (int i = 0; i < a.Count(); ++i)
                    rpfuzz::Require(b.GetX(i) == a.GetX(i), "positions survive a save");
            }
        } else {
            rpfuzz::Require(a.Count() == 1 && a.GetX(0) == 1, "a failed load keeps the array");
        }
    }

    // Edits in place: new values at existing records and appended ones.
    if ((edits & 1) && HeaderSize(bytes) < 65534) {
        rpfuzz::Reported([&] {
            auto f = MakeKind(kind);
            f->OpenFile(path);
            const int n = f->RecCount();
            const int target = n > 0 ? (edits >> 1) % (n + 2) : (edits >> 1) % 3;
            for (int i = 0; i <= target; ++i) f->GoToRecord(i);
            f->PutWave(static_cast<double>(edits) * 0.37);
            f->PutInt(static_cast<double>(edits) * 11.5);
            f->PutTime(edits & 2 ? 0.0 : 1.5);
            if (auto* da3 = dynamic_cast<TFile_DA3*>(f.get())) da3->PutMULT(edits & 4 ? 0 : 10);
            f->SaveRecord(target);
            f->SetHeaderValue("NOSUCH", "1");
            f->Close();
            auto g = MakeKind(kind);
            g->OpenFile(path, TOpenMode::ReadOnly);
            rpfuzz::Require(g->RecCount() >= n, "edits never lose records");
            g->ReadRecord(target);
            (void)g->GetIntNormal();
            g->Close();
        });
    }
    return 0;
}
