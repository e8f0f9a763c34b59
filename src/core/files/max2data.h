#pragma once
// Tagged binary profile files (.s2d, .da1, .da2, .da3): a 32-byte header of named fields
// followed by equal-sized records. Each kind is described by two ordered lists of typed units
// (header and record); every value travels through its unit as decimal text, so callers read
// and write fields by name ("WAVE", "SIZE", ...). The kind classes add the conversions to
// degrees, seconds and counts per second.
//
// The random-access byte files underneath (TRandomFile) are shared with the record set: they
// read missing bytes past the end as zeros, raise an error naming the file on every failed
// read or write, and read through a small fixed-size cache.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/model/UKV_GetXY.h"

namespace rp {

// ---------------------------------------------------------------------------------------
// Random-access byte files

class TRandomFile {
  public:
    explicit TRandomFile(std::string name) : FName(std::move(name)) {}
    virtual ~TRandomFile() = default;
    TRandomFile(const TRandomFile&) = delete;
    TRandomFile& operator=(const TRandomFile&) = delete;

    // Reads up to n bytes at offset; the bytes past the end of the file are set to 0. Returns
    // how many bytes came from the file.
    virtual size_t ReadAt(uint64_t offset, void* buf, size_t n) = 0;
    // Writes n bytes at offset, extending the file when needed (a gap reads as zeros).
    // Raises InOutError naming the file when the bytes were not written.
    virtual void WriteAt(uint64_t offset, const void* buf, size_t n) = 0;
    virtual uint64_t Size() const = 0;
    // Drops what the read cache holds (the next reads go to the file again).
    virtual void DropCache() {}
    // Closes the file; raises InOutError when closing fails. Safe to call twice.
    virtual void Close() = 0;
    virtual bool ReadOnly() const { return false; }
    const std::string& Name() const { return FName; }

  protected:
    std::string FName;
};

// Bytes held in memory (the binary saves build their image here, then write it atomically).
class TMemoryFile : public TRandomFile {
  public:
    explicit TMemoryFile(std::string name = std::string(), std::string bytes = std::string())
        : TRandomFile(std::move(name)), FBytes(std::move(bytes)) {}
    size_t ReadAt(uint64_t offset, void* buf, size_t n) override;
    void WriteAt(uint64_t offset, const void* buf, size_t n) override;
    uint64_t Size() const override { return FBytes.size(); }
    void Close() override {}
    const std::string& Bytes() const { return FBytes; }

  private:
    std::string FBytes;
};

enum class TOpenMode {
    ReadWrite,  // an existing file, for reading and writing
    ReadOnly,   // an existing file, for reading only (writes raise an error)
    Create      // a new file (an existing one is truncated)
};

// A file on disk. Writes go straight to the file (no write buffering, so a failure is seen
// at once); reads are served from a cache of one 64 KiB block.
class TDiskFile : public TRandomFile {
  public:
    // Raises InOutError naming the file when it cannot be opened (missing, a folder, no
    // permission).
    TDiskFile(const std::string& path, TOpenMode mode);
    ~TDiskFile() override;
    size_t ReadAt(uint64_t offset, void* buf, size_t n) override;
    void WriteAt(uint64_t offset, const void* buf, size_t n) override;
    uint64_t Size() const override { return FSize; }
    void DropCache() override;
    void Close() override;
    bool ReadOnly() const override { return FReadOnly; }

  private:
    void LoadBlock(uint64_t start);
    std::FILE* FFile = nullptr;
    bool FReadOnly = false;
    uint64_t FSize = 0;
    uint64_t FCacheStart = 0;
    bool FCacheValid = false;
    std::vector<unsigned char> FCache;
};

// Round to the nearest integer, halves to even, as the decimal text a unit takes. Raises
// ConvertError for a value that is not finite or far out of the integer range.
std::string RoundToText(double x);

// ---------------------------------------------------------------------------------------
// Typed units

// Type codes of the units (the variant codes of their values).
enum : int { utEmpty = 0, utInt = 3, utReal = 5, utByte = 17, utWord = 21 };

class TMainUnit {
  public:
    explicit TMainUnit(const std::string& name);  // a name longer than 16 characters is cut
    virtual ~TMainUnit() = default;
    virtual void SetAsString(const std::string& text) = 0;
    virtual std::string GetAsString() const = 0;
    virtual int DataType() const { return utEmpty; }
    virtual bool IsValid(const std::string& /*text*/) const { return true; }
    // The unit as an integer unit, or none (lets the lists skip the text round trip).
    virtual class TIntUnit* AsIntUnit() { return nullptr; }
    const std::string& UnitName() const { return FUnitName; }
    // Bytes of the unit in a file: 1 for codes 2 and 17, 4 for 3 and 4, 8 for 5, 2 for 21,
    // 0 for any other code.
    int UnitSize() const;

  protected:
    std::string FUnitName;
};

class TRealUnit : public TMainUnit {
  public:
    using TMainUnit::TMainUnit;
    void SetAsString(const std::string& text) override;  // decimal number with a point
    std::string GetAsString() const override;
    int DataType() const override { return utReal; }
    bool IsValid(const std::string& text) const override;
    // The value itself (a real unit is stored in a file as an 8-byte IEEE double).
    double AsReal() const { return FValue; }
    void SetReal(double v) { FValue = v; }

  protected:
    double FValue = 0;
};

// Integer units: the text converts to a signed 32-bit integer (ConvertError otherwise); the
// byte and word units keep its low 8 and 16 bits.
class TIntUnit : public TRealUnit {
  public:
    using TRealUnit::TRealUnit;
    void SetAsString(const std::string& text) override;
    std::string GetAsString() const override { return std::to_string(FInt); }
    int DataType() const override { return utInt; }
    bool IsValid(const std::string& text) const override;
    TIntUnit* AsIntUnit() override { return this; }
    int64_t AsInteger() const { return FInt; }
    // What SetAsString does with the decimal text of v.
    virtual void SetInt(long long v);

  protected:
    int64_t FInt = 0;
};

class TByteUnit : public TIntUnit {
  public:
    using TIntUnit::TIntUnit;
    void SetInt(long long v) override;
    int DataType() const override { return utByte; }
};

class TWordUnit : public TIntUnit {
  public:
    using TIntUnit::TIntUnit;
    void SetInt(long long v) override;
    int DataType() const override { return utWord; }
};

// An ordered list of units that owns them.
class THHeader {
  public:
    void Add(std::unique_ptr<TMainUnit> unit) {
        FUnits.push_back(std::move(unit));
        FDataSize = -1;
    }
    void Clear() {
        FUnits.clear();
        FDataSize = -1;
    }
    int Count() const { return static_cast<int>(FUnits.size()); }
    TMainUnit& At(int i) const { return *FUnits[static_cast<size_t>(i)]; }
    // GetAsString of the first unit named exactly Name; empty text when there is none.
    std::string GetValue(const std::string& name) const;
    // SetAsString on the first unit of that name; nothing when there is none.
    void SetValue(const std::string& name, const std::string& text);
    TMainUnit* Find(const std::string& name) const;
    int DataSize() const;
    void ReadFrom(TRandomFile& file, uint64_t offset);
    void WriteTo(TRandomFile& file, uint64_t offset) const;

  private:
    std::vector<std::unique_ptr<TMainUnit>> FUnits;
    mutable int FDataSize = -1;  // the units' types never change, so the sum is kept
};

// ---------------------------------------------------------------------------------------
// File classes

class TFileOfData {
  public:
    TFileOfData();
    virtual ~TFileOfData();  // Flush and close; errors are swallowed (call Close to see them)
    TFileOfData(const TFileOfData&) = delete;
    TFileOfData& operator=(const TFileOfData&) = delete;

    // Opens an existing file (for reading and writing, or only for reading) and reads the
    // header. Raises InOutError naming the file when it cannot be opened.
    void OpenFile(const std::string& fileName, TOpenMode mode = TOpenMode::ReadWrite);
    // Creates the file, truncating an existing one; header and record 0 are written by the
    // first Flush.
    void CreateFile(const std::string& fileName);
    // As CreateFile, into memory; Image() then gives the bytes.
    void CreateImage(const std::string& fileName = std::string());
    const std::string& Image() const;
    // What destruction does, with errors passed on: Flush, then close the file.
    void Close();

    void ReadHeader();
    void WriteHeader();
    void Flush();
    void ReadRecord(int index);
    virtual void SaveRecord(int index);
    void GoToRecord(int index);

    std::string GetHeaderValue(const std::string& name) const { return FHeader.GetValue(name); }
    void SetHeaderValue(const std::string& name, const std::string& text);
    std::string GetFieldValue(const std::string& name) const { return FRecord.GetValue(name); }
    void SetFieldValue(const std::string& name, const std::string& text);

    const THHeader& Header() const { return FHeader; }
    const THHeader& Record() const { return FRecord; }
    const std::string& FileName() const { return FFileName; }
    bool Opened() const { return FOpened; }
    int Current() const { return FCurrent; }
    int LastIndex() const { return FLastIndex; }

  protected:
    // Fills both lists with the layout of the kind and sets the default header values.
    virtual void CreateHeader() {}
    virtual void InitHeader() {}
    // Called by the most derived constructor (the layout belongs to the kind).
    void Init();
    long long HeaderInt(const std::string& name) const;
    long long FieldInt(const std::string& name) const;
    // SetHeaderValue / SetFieldValue with the text of Round(x).
    void PutHeaderRounded(const std::string& name, double x);
    void PutFieldRounded(const std::string& name, double x);

    THHeader FHeader, FRecord;
    std::string FFileName;
    std::unique_ptr<TRandomFile> FFile;
    bool FOpened = false;
    bool FHeaderChanged = false;
    bool FRecordChanged = false;
    int FCurrent = 0;
    int FLastIndex = 0;
};

class TFile_S2D : public TFileOfData {
  public:
    TFile_S2D() { Init(); }
    void SaveRecord(int index) override;
    virtual double GetInt();
    virtual double GetIntNormal();
    virtual double GetTime();  // seconds
    virtual double GetWave();  // degrees 2θ
    virtual void PutInt(double x);
    virtual void PutTime(double x);
    virtual void PutWave(double x);
    virtual int RecCount();
    // Index of the record nearest to wave (strictly below 100 away; ties to the earlier
    // record), or -1; wave and intensity become its position and GetInt (0 when none).
    int FindWave(double& wave, double& intensity);

  protected:
    struct NoInit {};
    explicit TFile_S2D(NoInit) {}
    void CreateHeader() override;
    void InitHeader() override;
};

class TFile_DA1 : public TFile_S2D {
  public:
    TFile_DA1() : TFile_S2D(NoInit{}) { Init(); }
    double GetTime() override;
    double GetWave() override;
    void PutTime(double x) override;
    void PutWave(double x) override;

  protected:
    explicit TFile_DA1(NoInit n) : TFile_S2D(n) {}
    void CreateHeader() override;
    void InitHeader() override;
};

class TFile_DA2 : public TFile_DA1 {
  public:
    TFile_DA2() : TFile_DA1(NoInit{}) { Init(); }
    double GetWave() override;
    void PutWave(double x) override;

  protected:
    explicit TFile_DA2(NoInit n) : TFile_DA1(n) {}
    void CreateHeader() override;
};

class TFile_DA3 : public TFile_DA2 {
  public:
    TFile_DA3() : TFile_DA2(NoInit{}) { Init(); }
    double GetInt() override;
    double GetIntNormal() override;
    double GetMULT();
    void PutMULT(double x);

  protected:
    void CreateHeader() override;
};

// ---------------------------------------------------------------------------------------
// Saving and loading arrays

// Largest number of records a file can hold (the record count is a 16-bit field).
constexpr int kMaxBinaryRecords = 65535;

// The binary saves of an array. Each writes through a temporary file and a rename, so a failed
// save leaves an existing file untouched; failures raise rp::Error naming the file (also for
// an array of more than kMaxBinaryRecords points, or a value that does not fit its field).
//   .da3: WAVE = Round(X*1000), INTE = Round(Y*100), MULT = 10; header TIME = 1000.
//   .da2: WAVE = Round(X*1000), INTE = Round(Y).
//   .da1: INTE = Round(Y); the header's WMIN and WMAX hold the first position and the
//         position one step past the last, in 0.001 degrees, so both readers give every
//         position back (positions are taken as evenly spaced). Positions outside
//         0..65.535 degrees cannot be stored and raise an error that names the range and
//         suggests .da3 or .da2.
//   .s2d: WAVE = Round(X*1e6), INTE = Round(Y), record TIME = 1000 (one second, so both
//         readers give back Y).
void SaveToDA3(const TKV_GetXY& xy, const std::string& fileName);
void SaveToDA1(const TKV_GetXY& xy, const std::string& fileName);
void SaveToDA2(const TKV_GetXY& xy, const std::string& fileName);
void SaveToS2D(const TKV_GetXY& xy, const std::string& fileName);

// The same images in memory (for tests and previews).
std::string SaveToDA3Image(const TKV_GetXY& xy);
std::string SaveToDA1Image(const TKV_GetXY& xy);
std::string SaveToDA2Image(const TKV_GetXY& xy);
std::string SaveToS2DImage(const TKV_GetXY& xy);

// Reads a .da3 file through the .da3 file class: (GetWave, GetIntNormal) of every record.
// Unless append, the array is cleared first. The file is read completely before the array is
// touched, so a file that cannot be read leaves the array as it was; a missing file, a folder
// or an unreadable file raises rp::Error naming the file.
void LoadFromDA3(TKV_GetXY& xy, const std::string& fileName, bool append = false);

// Reads any binary kind the record set knows (.s2d, .da1, .da2, .da3) into an array, with X
// and Y as the record set computes them. Same guarantees as LoadFromDA3; a kind without a
// layout raises rp::Error.
void LoadBinaryProfile(TKV_GetXY& xy, const std::string& fileName, bool append = false);

// Adds the points as repeated AddXY would (the series store inserts each point after the last
// one whose X is not larger), in a single step when the array is empty.
void AddLoadedPoints(TKV_GetXY& xy, const std::vector<double>& x, const std::vector<double>& y);

}  // namespace rp
