#pragma once
// Tiny files of every readable format, written byte by byte from the formats' published
// layouts, with the points and metadata each must read back as. One peak is the profile of
// them all: 21 points from 2θ = 20° in steps of 0.25°, counts 100 ... 1000 ... 100.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fixtures {

struct TBlock {
    std::vector<double> X, Y;
    std::vector<double> Sigma;  // when the format gives deviations (checked with columns 1,2,3)
};

struct TFixture {
    std::string Name;    // file name; its extension picks the format
    std::string Format;  // id of the format table row expected to read it
    std::string Bytes;
    std::vector<TBlock> Blocks;
    double Wavelength = 0;  // as the metadata give it (0: none)
    std::string Anode;      // anode of the table it names or fits ("" none)
    double Tolerance = 1e-9;
};

constexpr int kPoints = 21;
inline double X(int i) {
    return 20 + 0.25 * i;
}
inline double Counts(int i) {
    return std::round(100 + 900 * std::exp(-std::pow((i - 10) / 3.0, 2)));
}
inline std::vector<double> Xs(int n = kPoints, double x0 = 20, double step = 0.25) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(x0 + step * i);
    return v;
}
inline std::vector<double> Ys(int n = kPoints) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(Counts(i));
    return v;
}
inline std::string Num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// A binary image: little-endian fields written at their offsets.
class TImage {
  public:
    explicit TImage(size_t size = 0) : b_(size, '\0') {}
    TImage& Text(size_t at, const std::string& s) {
        Grow(at + s.size());
        std::memcpy(&b_[at], s.data(), s.size());
        return *this;
    }
    template <class T>
    TImage& Put(size_t at, T v) {
        Grow(at + sizeof v);
        unsigned char raw[sizeof v];
        std::memcpy(raw, &v, sizeof v);  // the test machines are little-endian, as the files
        std::memcpy(&b_[at], raw, sizeof v);
        return *this;
    }
    TImage& U8(size_t at, unsigned v) { return Put<uint8_t>(at, static_cast<uint8_t>(v)); }
    TImage& U16(size_t at, unsigned v) { return Put<uint16_t>(at, static_cast<uint16_t>(v)); }
    TImage& U32(size_t at, uint32_t v) { return Put<uint32_t>(at, v); }
    TImage& F32(size_t at, float v) { return Put<float>(at, v); }
    TImage& F64(size_t at, double v) { return Put<double>(at, v); }
    // A DEC PDP-11 single float (Canberra): IEEE bits with the exponent raised by 2 and the
    // 16-bit halves swapped.
    TImage& Pdp11(size_t at, float v) {
        if (v == 0) return U32(at, 0);
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        bits += uint32_t(2) << 23;
        return U16(at, bits >> 16).U16(at + 2, bits & 0xFFFF);
    }
    size_t Size() const { return b_.size(); }
    const std::string& Str() const { return b_; }

  private:
    void Grow(size_t n) {
        if (b_.size() < n) b_.resize(n, '\0');
    }
    std::string b_;
};

inline TBlock Peak() {
    return {Xs(), Ys(), {}};
}

// ---- Bruker RAW ----

// Version 1 ("RAW "): per range a 156-byte header (steps, time, step, mode, start, angles,
// sample, Kα1, Kα2, reserved, following ranges) and the counts as floats.
inline TFixture BrukerRaw1() {
    TImage f;
    f.Text(0, "RAW ");
    size_t at = 4;
    const int ranges = 2;
    for (int r = 0; r < ranges; ++r) {
        if (r > 0) at += 0;  // later ranges start with their step count directly
        f.U32(at, kPoints);
        f.F32(at + 4, 1.0f);                     // time per step
        f.F32(at + 8, 0.25f);                    // step
        f.U32(at + 12, 0);                       // scan mode
        f.F32(at + 20, r == 0 ? 20.0f : 30.0f);  // start
        f.F32(at + 24, -1e6f).F32(at + 28, -1e6f).F32(at + 32, -1e6f);
        f.Text(at + 36, "quartz");
        f.F32(at + 68, 1.5406f).F32(at + 72, 1.54439f);
        f.U32(at + 148, r + 1 < ranges ? 1 : 0);  // following range
        at += 152;
        for (int i = 0; i < kPoints; ++i) f.F32(at + 4 * i, static_cast<float>(Counts(i) + r));
        at += 4 * kPoints;
    }
    TBlock second{Xs(kPoints, 30), {}, {}};
    for (int i = 0; i < kPoints; ++i) second.Y.push_back(Counts(i) + 1);
    return {"scan_v1.raw", "bruker_raw", f.Str(), {Peak(), second}, 1.5406, "Cu", 1e-6};
}

// Version 2 ("RAW2"): a 256-byte file header (date, anode, wavelengths), then per range a
// header of its own length (steps, step, start) and the counts.
inline TFixture BrukerRaw2() {
    TImage f;
    f.Text(0, "RAW2").U16(4, 1);
    f.Text(168, "12/01/05 10:00:00").Text(188, "Cu").F32(190, 1.5406f).F32(194, 1.54439f);
    const size_t at = 256, header = 64;
    f.U16(at, header)
        .U16(at + 2, kPoints)
        .F32(at + 8, 1.0f)
        .F32(at + 12, 0.25f)
        .F32(at + 16, 20.0f);
    for (int i = 0; i < kPoints; ++i) f.F32(at + header + 4 * i, static_cast<float>(Counts(i)));
    return {"scan_v2.raw", "bruker_raw", f.Str(), {Peak()}, 1.5406, "Cu", 1e-6};
}

// Version 3 ("RAW1.01"): a 712-byte file header (ranges, date, sample, anode, wavelengths as
// doubles), then per range a 304-byte header (steps, start 2θ, step) and the counts.
inline TFixture BrukerRaw3() {
    TImage f;
    f.Text(0, "RAW1.01").U32(8, 1).U32(12, 1);
    f.Text(16, "05/12/01").Text(26, "10:00:00").Text(326, "quartz");
    f.Text(608, "Cu").F64(616, 1.5418).F64(624, 1.5406).F64(632, 1.54439);
    const size_t at = 712;
    f.U32(at, 304).U32(at + 4, kPoints).F64(at + 8, 10.0).F64(at + 16, 20.0);
    f.F64(at + 176, 0.25).F32(at + 192, 1.0f).F64(at + 240, 1.5406).U32(at + 256, 0);
    for (int i = 0; i < kPoints; ++i) f.F32(at + 304 + 4 * i, static_cast<float>(Counts(i)));
    return {"scan_v3.raw", "bruker_raw", f.Str(), {Peak()}, 1.5406, "Cu", 1e-6};
}

// Version 4 ("RAW4.00"): a 61-byte header, metadata segments (a VarInfo and the hardware
// segment with the anode and wavelengths), then ranges of a 160-byte header, an extra
// segment and the counts (4 bytes each in the first range, 8 in the second).
inline TFixture BrukerRaw4() {
    TImage f;
    f.Text(0, "RAW4.00").Text(12, "2021-03-04").Text(24, "10:11:12");
    size_t at = 61;
    f.U32(at, 10).U32(at + 4, 48).Text(at + 12, "SampleID").Text(at + 36, "quartz");
    at += 48;
    f.U32(at, 30).U32(at + 4, 120).F64(at + 72, 1.5418).F64(at + 80, 1.5406).F64(at + 88, 1.54439);
    f.Text(at + 116, "Cu");
    at += 120;
    for (int r = 0; r < 2; ++r) {
        const uint32_t datum = r == 0 ? 4 : 8, extra = 16;
        f.U32(at, r == 0 ? 0 : 160).Text(at + 32, "Locked Coupled");
        f.F64(at + 72, r == 0 ? 20.0 : 30.0).F64(at + 80, 0.25).U32(at + 88, kPoints);
        f.F32(at + 92, 1.0f).F64(at + 112, 1.5406).U32(at + 136, datum).U32(at + 140, extra);
        f.U32(at + 160, 999).U32(at + 164, extra);  // a segment this reader skips
        const size_t data = at + 160 + extra;
        for (int i = 0; i < kPoints; ++i) {
            f.F32(data + datum * i, static_cast<float>(Counts(i) + r));
            if (datum == 8) f.U32(data + datum * i + 4, 0);  // the padding of 8-byte points
        }
        at = data + datum * kPoints;
    }
    TBlock second{Xs(kPoints, 30), {}, {}};
    for (int i = 0; i < kPoints; ++i) second.Y.push_back(Counts(i) + 1);
    return {"scan_v4.raw", "bruker_raw", f.Str(), {Peak(), second}, 1.5406, "Cu", 1e-9};
}

// ---- text formats of instruments ----

inline std::string CountsText(int perLine, const char* sep, int n = kPoints, double add = 0) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += " " + Num(Counts(i) + add);
        s += (i + 1) % perLine == 0 || i + 1 == n ? "\r\n" : sep;
    }
    return s;
}

// Bruker/Siemens UXD: "_KEY=value" lines, a range of counts and a range of 2θ–counts pairs.
inline TFixture Uxd() {
    std::string t =
        "; UXD file\r\n_FILEVERSION=1\r\n_SAMPLE='quartz'\r\n_WL1=1.540600\r\n_WL2=1.544390\r\n"
        "_ANODE='Cu'\r\n; range 1\r\n_DRIVE='COUPLED'\r\n_STEPTIME=1.000000\r\n"
        "_STEPSIZE=0.250000\r\n_START=20.0000\r\n_COUNTS\r\n";
    t += CountsText(8, "");
    t += "; range 2\r\n_DRIVE='COUPLED'\r\n_START=30\r\n_STEPSIZE=0.25\r\n_2THETACOUNTS\r\n";
    TBlock second{Xs(kPoints, 30), {}, {}};
    for (int i = 0; i < kPoints; ++i) {
        t += "  " + Num(30 + 0.25 * i) + "  " + Num(Counts(i) + 1) + "\r\n";
        second.Y.push_back(Counts(i) + 1);
    }
    return {"scan.uxd", "uxd", t, {Peak(), second}, 1.5406, "Cu"};
}

// PANalytical XRDML: XML with the wavelengths, the tube's anode and a scan of start and end
// positions and the intensities.
inline TFixture Xrdml() {
    std::string counts;
    for (int i = 0; i < kPoints; ++i) counts += (i ? " " : "") + Num(Counts(i));
    std::string t =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<xrdMeasurements xmlns=\"http://www.xrdml.com/XRDMeasurement/1.5\" "
        "status=\"Completed\">\r\n"
        "  <sample type=\"To be analyzed\"><id>quartz</id><name>Q</name></sample>\r\n"
        "  <xrdMeasurement measurementType=\"Scan\" status=\"Completed\">\r\n"
        "    <usedWavelength intended=\"K-Alpha 1\"><kAlpha1 unit=\"Angstrom\">1.5405980</kAlpha1>"
        "<kAlpha2 unit=\"Angstrom\">1.5444260</kAlpha2><ratioKAlpha2KAlpha1>0.5"
        "</ratioKAlpha2KAlpha1></usedWavelength>\r\n"
        "    <incidentBeamPath><xRayTube name=\"tube\"><anodeMaterial>Cu</anodeMaterial>"
        "</xRayTube></incidentBeamPath>\r\n"
        "    <scan appendNumber=\"0\" mode=\"Continuous\" scanAxis=\"Gonio\" "
        "status=\"Completed\">\r\n"
        "      <header><startTimeStamp>2020-01-02T03:04:05+01:00</startTimeStamp></header>\r\n"
        "      <dataPoints>\r\n"
        "        <positions axis=\"2Theta\" unit=\"deg\"><startPosition>20</startPosition>"
        "<endPosition>25</endPosition></positions>\r\n"
        "        <positions axis=\"Omega\" unit=\"deg\"><startPosition>10</startPosition>"
        "<endPosition>12.5</endPosition></positions>\r\n"
        "        <commonCountingTime unit=\"seconds\">1</commonCountingTime>\r\n"
        "        <intensities unit=\"counts\">" +
        counts +
        "</intensities>\r\n"
        "      </dataPoints>\r\n"
        "    </scan>\r\n"
        "  </xrdMeasurement>\r\n"
        "</xrdMeasurements>\r\n";
    return {"scan.xrdml", "xrdml", t, {Peak()}, 1.540598, "Cu"};
}

// Replaces the first `from` in `text` by `to`.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// XRDML whose Omega positions come before its 2Theta positions (as many goniometer scans
// are written): the abscissa is still 2θ.
inline TFixture XrdmlOmegaFirst() {
    TFixture f = Xrdml();
    const std::string omega =
        "        <positions axis=\"Omega\" unit=\"deg\"><startPosition>10</startPosition>"
        "<endPosition>12.5</endPosition></positions>\r\n";
    f.Bytes = Replaced(Replaced(f.Bytes, omega, ""), "        <positions axis=\"2Theta\"",
                       omega + "        <positions axis=\"2Theta\"");
    f.Name = "omega_first.xrdml";
    return f;
}

// XRDML 1.0: the counts in <counts>, not <intensities>.
inline TFixture Xrdml10() {
    TFixture f = Xrdml();
    f.Bytes = Replaced(Replaced(Replaced(f.Bytes, "XRDMeasurement/1.5", "XRDMeasurement/1.0"),
                                "<intensities unit=\"counts\">", "<counts unit=\"counts\">"),
                       "</intensities>", "</counts>");
    f.Name = "version_1_0.xrdml";
    return f;
}

// Philips RD (V3, data at 250) and SD (V5, data at 810): step, start and end as doubles at
// 214, counts packed as the square roots of 100 times the counts.
inline TFixture PhilipsRd(bool v5) {
    TImage f;
    f.Text(0, v5 ? "V5RD" : "V3RD").U8(84, 0).U8(85, 0).Text(138, "quartz").Text(146, "quartz");
    f.F64(214, 0.25).F64(222, 20.0).F64(230, 25.0);
    const size_t data = v5 ? 810 : 250;
    TBlock b{Xs(), {}, {}};
    for (int i = 0; i < kPoints; ++i) {
        const unsigned packed = static_cast<unsigned>(std::lround(std::sqrt(Counts(i) * 100)));
        f.U16(data + 2 * i, packed);
        b.Y.push_back(static_cast<double>(packed * packed / 100));
    }
    return {
        v5 ? "scan.sd" : "scan.rd", v5 ? "philips_sd" : "philips_rd", f.Str(), {b}, 1.54051, "Cu"};
}

// Philips UDF: "key,value,/" lines, "RawScan", counts separated by commas, ending with "/".
inline TFixture PhilipsUdf() {
    std::string t =
        "SampleIdent,quartz ,/\r\nTitle1,test ,/\r\nAnodeMaterial,Cu ,/\r\n"
        "DataAngleRange,   20.0000,  25.0000,/\r\nScanStepSize,    0.250,/\r\nRawScan\r\n";
    for (int i = 0; i < kPoints; ++i)
        t += "  " + Num(Counts(i)) + (i + 1 == kPoints ? "/\r\n" : (i + 1) % 8 ? "," : ",\r\n");
    return {"scan.udf", "philips_udf", t, {Peak()}, 1.54051, "Cu"};
}

// Rigaku DAT: "*KEY = value" lines; two groups between *BEGIN and *END.
inline TFixture RigakuDat() {
    std::string t = "*TYPE           =  Raw\r\n*GROUP_COUNT    =  2\r\n*SAMPLE = quartz\r\n";
    for (int g = 0; g < 2; ++g) {
        t += "*BEGIN\r\n*GROUP = " + std::to_string(g) + "\r\n*START = " + (g ? "30" : "20") +
             "\r\n*STOP = " + (g ? "35" : "25") +
             "\r\n*STEP = 0.25\r\n*COUNT = " + std::to_string(kPoints) + "\r\n";
        for (int i = 0; i < kPoints; ++i)
            t += std::string(i % 4 ? ", " : " ") + Num(Counts(i) + g) +
                 ((i + 1) % 4 == 0 || i + 1 == kPoints ? "\r\n" : "");
        t += "*END\r\n";
    }
    t += "*EOF\r\n";
    TBlock second{Xs(kPoints, 30), {}, {}};
    for (int i = 0; i < kPoints; ++i) second.Y.push_back(Counts(i) + 1);
    return {"scan_rigaku.dat", "rigaku_dat", t, {Peak(), second}, 0, ""};
}

// Sietronics CPI: header lines (start, end, step, anode, wavelength, date, time, sample),
// "SCANDATA", one count per line.
inline TFixture Cpi() {
    std::string t =
        "SIETRONICS XRD SCAN\r\n20.00\r\n25.00\r\n0.25\r\nCu\r\n1.54056\r\n1-1-1900\r\n"
        "0.600\r\nquartz sample\r\nSCANDATA\r\n";
    for (int i = 0; i < kPoints; ++i) t += Num(Counts(i)) + "\r\n";
    return {"scan.cpi", "cpi", t, {Peak()}, 1.54056, "Cu"};
}

// DBWS: a first line of start, step and end in fields of 8 characters and a title, then the
// counts.
inline TFixture Dbws(const std::string& ext) {
    std::string t = "   20.00    0.25   25.00 quartz\n" + CountsText(10, "");
    return {"scan" + ext, "dbws_" + ext.substr(1), t, {Peak()}, 0, ""};
}

// RIET7/LHPM: a title, a line "start step end", then the counts in lines of another width.
inline TFixture Riet7() {
    std::string t = "quartz RIET7\r\n  20.0  0.25  25.0\r\n" + CountsText(8, "");
    return {"scan_riet7.dat", "riet7_dat", t, {Peak()}, 0, ""};
}

// pdCIF: a data block with the wavelength and anode, and a loop of 2θ and counts with their
// deviations in parentheses.
inline TFixture PdCif() {
    std::string t =
        "# powder data\r\ndata_quartz\r\n_diffrn_radiation_wavelength 1.5406\r\n"
        "_diffrn_source_target Cu\r\n_pd_meas_number_of_points 21\r\nloop_\r\n"
        "_pd_meas_2theta_scan\r\n_pd_meas_counts_total\r\n";
    TBlock b = Peak();
    for (int i = 0; i < kPoints; ++i) {
        const int sigma = 5 + i;
        t += Num(X(i)) + " " + Num(Counts(i)) + "(" + std::to_string(sigma) + ")\r\n";
        b.Sigma.push_back(sigma);
    }
    return {"scan.cif", "pdcif", t, {b}, 1.5406, "Cu"};
}

// pdCIF loops that name their 2θ column after the counts: _pd_meas_2theta_scan, and the
// _pd_meas_angle_2theta of goniometer files (which xylib does not know by that name).
inline TFixture PdCifCountsFirst(const std::string& angleTag) {
    std::string t =
        "data_quartz\r\n_diffrn_radiation_wavelength 1.5406\r\nloop_\r\n"
        "_pd_meas_counts_total\r\n" +
        angleTag + "\r\n";
    for (int i = 0; i < kPoints; ++i) t += Num(Counts(i)) + " " + Num(X(i)) + "\r\n";
    return {"counts_first" + angleTag + ".cif", "pdcif", t, {Peak()}, 1.5406, "Cu"};
}

// Canberra MCA: 9216 bytes, a 1024-byte header (the marks 0, 4, 2048, 1 at 0 and 34–38, the
// data offset at 24, the energy calibration as PDP-11 floats at 108) and 2048 counts.
inline TFixture CanberraMca(const std::string& name, const std::string& format) {
    TImage f(2 * 512 + 2048 * 4);
    f.U16(0, 0).U16(34, 4).U16(36, 2048).U16(38, 1).U16(24, 1024);
    f.Pdp11(108, 19.95f).Pdp11(112, 0.05f).Pdp11(116, 0.0f);
    TBlock b;
    for (int i = 0; i < 2048; ++i) {
        const double y = i < kPoints ? Counts(i) : 100;
        f.U32(1024 + 4 * i, static_cast<uint32_t>(y));
        b.X.push_back(static_cast<double>(19.95f) + static_cast<double>(0.05f) * (i + 1));
        b.Y.push_back(y);
    }
    return {name, format, f.Str(), {b}, 0, "", 1e-5};
}

// Canberra CNF: 48-byte directory entries from 112 point to the acquisition block (PHA, the
// channel count, times), the sample block and the channel block; the energy calibration
// sits at the acquisition block + 128 as PDP-11 floats.
inline TFixture CanberraCnf() {
    const size_t acq = 512, sam = 1024, chan = 2048;
    const int channels = 256;
    TImage f;
    auto entry = [&](size_t at, unsigned kind, uint32_t offset) {
        f.U8(at, kind).U8(at + 1, 0x20).U8(at + 2, 0x01).U32(at + 10, offset);
    };
    entry(112, 0, acq);
    entry(160, 1, sam);
    entry(208, 2, 1536);
    entry(256, 5, chan);
    f.U8(acq, 0).U8(acq + 1, 0x20).U16(acq + 34, 0).U16(acq + 36, 200);
    f.Text(acq + 176, "PHA").U16(acq + 186, channels / 256);
    const size_t date = acq + 48 + 200 + 1;
    const uint64_t when = (uint64_t(1600000000) + 3506716800ull) * 10000000ull;
    // Real and live time 50 s and 49 s (the reader zeroes a first channel equal to either).
    f.Put<uint64_t>(date, when).Put<uint64_t>(date + 8, ~uint64_t(500000000));
    f.Put<uint64_t>(date + 16, ~uint64_t(490000000));
    f.Pdp11(acq + 48 + 32 + 36, 19.75f)
        .Pdp11(acq + 48 + 32 + 40, 0.25f)
        .Pdp11(acq + 48 + 32 + 44, 0.0f);
    f.U8(sam, 1).U8(sam + 1, 0x20).Text(sam + 0x30, "quartz");
    f.U8(chan, 5).U8(chan + 1, 0x20);
    TBlock b;
    for (int i = 0; i < channels; ++i) {
        const double y = i < kPoints ? Counts(i) : 100;
        f.U32(chan + 512 + 4 * i, static_cast<uint32_t>(y));
        b.X.push_back(19.75 + 0.25 * (i + 1));
        b.Y.push_back(y);
    }
    return {"scan.cnf", "canberra_cnf", f.Str(), {b}, 0, "", 1e-6};
}

// VAMAS: a line per value in a fixed order; every optional item included (an empty
// inclusion list), one regular block of one variable.
inline TFixture Vamas() {
    std::vector<std::string> l = {
        "VAMAS Surface Chemical Analysis Standard Data Transfer Format 1988 May 4",
        "lab",
        "instrument",
        "operator",
        "experiment",
        "1",
        "a comment",
        "NORM",
        "REGULAR",
        "1",  // spectral regions
        "1",
        "Energy",
        "eV",  // one experimental variable
        "0",   // inclusion list: all items
        "0",
        "0",
        "0",  // manual items, future upgrade entries of file and block
        "1",  // blocks
        "blk1",
        "quartz",
        "2020",
        "1",
        "2",
        "3",
        "4",
        "5",
        "0",
        "0",
        "XPS",
        "0",
        "Al",
        "1486.6",
        "1",
        "0",
        "0",
        "0",
        "0",
        "FAT",
        "20",
        "1",
        "4",
        "0",
        "0",
        "0",
        "0",
        "0",
        "C",
        "1s",
        "-1",
        "2theta",
        "deg",
        "20",
        "0.25",
        "1",
        "counts",
        "d",
        "pulse counting",
        "0.1",
        "1",
        "0",
        "0",
        "0",
        "0",
        "0",
        std::to_string(kPoints),
        "100",
        "1000"};
    for (int i = 0; i < kPoints; ++i) l.push_back(Num(Counts(i)));
    std::string t;
    for (const std::string& s : l) t += s + "\r\n";
    return {"scan.vms", "vamas", t, {Peak()}, 0, ""};
}

// WinSpec SPE: a 4100-byte header (x size at 42, data type at 108, y size at 656, frames at
// 1446, the x calibration at 3000 with its polynomial at 3263) and frames of floats.
inline TFixture WinspecSpe() {
    TImage f(4100);
    f.U16(42, kPoints).U16(108, 0).U16(656, 1).U32(1446, 2);
    f.U8(3098, 1).U8(3101, 1).F64(3263, 20.0).F64(3271, 0.25);
    for (int frame = 0; frame < 2; ++frame)
        for (int i = 0; i < kPoints; ++i)
            f.F32(4100 + 4 * (frame * kPoints + i), static_cast<float>(Counts(i) + frame));
    TBlock second{Xs(), {}, {}};
    for (int i = 0; i < kPoints; ++i) second.Y.push_back(Counts(i) + 1);
    return {"scan.spe", "spe", f.Str(), {Peak(), second}, 0, ""};
}

// SPECS SpecsLab2 XY: "# Key: value" lines, blocks of "x y" lines separated by a blank line.
inline TFixture SpecsXy() {
    std::string t =
        "# Created by:        SpecsLab2, Version 2.75\n# Group:              quartz\n"
        "# Region:             first\n# Acquisition Date:   2020-01-02\n";
    for (int i = 0; i < kPoints; ++i) t += Num(X(i)) + "  " + Num(Counts(i)) + "\n";
    t += "\n# Region:             second\n";
    TBlock second{Xs(kPoints, 30), {}, {}};
    for (int i = 0; i < kPoints; ++i) {
        t += Num(30 + 0.25 * i) + "  " + Num(Counts(i) + 1) + "\n";
        second.Y.push_back(Counts(i) + 1);
    }
    return {"scan_specs.xy", "specsxy", t, {Peak(), second}, 0, ""};
}

// ChiPLOT: title, axis labels, the point count, then "x y" lines.
inline TFixture ChiPlot() {
    std::string t = "quartz\n2-Theta Angle (Degrees)\nIntensity\n" + std::to_string(kPoints) + "\n";
    for (int i = 0; i < kPoints; ++i) t += Num(X(i)) + ", " + Num(Counts(i)) + "\n";
    return {"scan.chi", "chiplot", t, {Peak()}, 0, ""};
}

// XFIT XDD: an optional C comment, "start step end", then the counts.
inline TFixture XfitXdd() {
    std::string t = "/* quartz */\n20 0.25 25\n" + CountsText(7, "");
    return {"scan.xdd", "xfit_xdd", t, {Peak()}, 0, ""};
}

// ---- column texts of other programs ----

inline TFixture ColumnText(const std::string& name, const std::string& format, const char* header,
                           const char* sep, bool comma, bool sigma) {
    std::string t = header;
    TBlock b = Peak();
    for (int i = 0; i < kPoints; ++i) {
        std::string x = Num(X(i)), y = Num(Counts(i));
        if (comma)
            for (std::string* s : {&x, &y})
                for (char& c : *s)
                    if (c == '.') c = ',';
        t += x + sep + y;
        if (sigma) {
            t += std::string(sep) + Num(1 + i);
            b.Sigma.push_back(1 + i);
        }
        t += "\r\n";
    }
    return {name, format, t, {b}, 0, ""};
}

inline std::vector<TFixture> InstrumentFixtures() {
    return {BrukerRaw1(),
            BrukerRaw2(),
            BrukerRaw3(),
            BrukerRaw4(),
            Uxd(),
            Xrdml(),
            XrdmlOmegaFirst(),
            Xrdml10(),
            PhilipsRd(false),
            PhilipsRd(true),
            PhilipsUdf(),
            RigakuDat(),
            Cpi(),
            Dbws(".dbw"),
            Dbws(".rit"),
            Dbws(".neu"),
            Riet7(),
            PdCif(),
            PdCifCountsFirst("_pd_meas_2theta_scan"),
            PdCifCountsFirst("_pd_meas_angle_2theta"),
            CanberraMca("scan.mca", "canberra_mca_mca"),
            CanberraMca("scan_mca.dat", "canberra_mca"),
            CanberraCnf(),
            Vamas(),
            WinspecSpe(),
            SpecsXy(),
            ChiPlot(),
            XfitXdd()};
}

inline std::vector<TFixture> ColumnTextFixtures() {
    return {ColumnText("scan.xy", "xy", "", " ", false, false),
            ColumnText("scan.xye", "xye", "# 2theta I esd\r\n", " ", false, true),
            ColumnText("scan.csv", "csv", "2theta;I\r\n", ";", true, false),
            ColumnText("scan_comma.csv", "csv", "2theta,I\r\n", ",", false, false),
            ColumnText("scan.tsv", "tsv", "2theta\tI\r\n", "\t", true, false),
            ColumnText("scan.tab", "tab", "", "\t", false, false),
            ColumnText("scan.asc", "asc", "! exported\r\n", "  ", false, false),
            ColumnText("scan_matlab.dat", "dat", "", "; ", false, false)};
}

}  // namespace fixtures
