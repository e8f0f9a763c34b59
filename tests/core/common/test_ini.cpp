// INI texts: in-place updates that keep every other line, names without regard to case,
// value reading with defaults, the two decimal separators, encodings and file failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/IniFile.h"
#include "core/common/TextCodec.h"
#include "support_scratch.h"

using rp::TIniFile;

TEST(IniFile, WritesInPlaceAndKeepsEveryOtherLine) {
    TIniFile ini = TIniFile::FromBytes(
        "; a comment\n"
        "[Main]\n"
        "count = 3\n"
        "Other=x\n"
        "\n"
        "[Keep]\n"
        "A=1\n");
    ini.WriteInteger("MAIN", "COUNT", 2);  // existing entry, other letter case
    ini.WriteString("main", "New", "v");   // new entry: after the last entry of Main
    ini.WriteString("Fresh", "K", "0,5");  // new section at the end
    EXPECT_EQ(ini.Text(),
              "; a comment\r\n"
              "[Main]\r\n"
              "count=2\r\n"
              "Other=x\r\n"
              "New=v\r\n"
              "\r\n"
              "[Keep]\r\n"
              "A=1\r\n"
              "[Fresh]\r\n"
              "K=0,5\r\n");
    EXPECT_TRUE(ini.Modified());

    ini.DeleteKey("main", "other");
    ini.EraseSection("KEEP");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Main", "Fresh"}));
    EXPECT_EQ(ini.ReadSection("MAIN"), (std::vector<std::string>{"count", "New"}));
    EXPECT_FALSE(ini.ValueExists("Keep", "A"));
}

TEST(IniFile, ReadsValuesWithDefaults) {
    TIniFile ini = TIniFile::FromBytes(
        "[S]\r\n"
        "  Name =  \"quoted text\"  \r\n"
        "Int=42\n"
        "BadInt=4x\n"
        "Comma=1,5E-6\n"
        "Point=2.25\n"
        "Junk=abc\n"
        "Dup=first\n"
        "Dup=second\n"
        "[Раздел]\n"
        "Ключ=значение\n");
    EXPECT_EQ(ini.ReadString("s", "NAME", "d"), "quoted text");
    EXPECT_EQ(ini.ReadString("S", "Missing", "d"), "d");
    EXPECT_EQ(ini.ReadString("S", "Dup", "d"), "first");
    EXPECT_EQ(ini.ReadInteger("S", "Int", 0), 42);
    EXPECT_EQ(ini.ReadInteger("S", "BadInt", -1), -1);
    EXPECT_TRUE(ini.ReadBool("S", "Int", false));
    // Either decimal separator reads, whichever the caller's is.
    for (char sep : {',', '.'}) {
        EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "Comma", 0, sep), 1.5e-6) << sep;
        EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "Point", 0, sep), 2.25) << sep;
        EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "Junk", 7, sep), 7) << sep;
        EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "Missing", 8, sep), 8) << sep;
    }
    // Cyrillic names are compared without regard to case as well.
    EXPECT_EQ(ini.ReadString("РАЗДЕЛ", "ключ", "d"), "значение");
}

TEST(IniFile, FloatsInGeneralFormatWithTheSeparator) {
    TIniFile ini;
    ini.WriteFloat("S", "a", 0.1, ',');
    ini.WriteFloat("S", "b", 1.5e-6, ',');
    ini.WriteFloat("S", "c", 1e20, '.');
    ini.WriteFloat("S", "d", 123.456, '.');
    EXPECT_EQ(ini.ReadString("S", "a", ""), "0,1");
    EXPECT_EQ(ini.ReadString("S", "b", ""), "1,5E-6");
    EXPECT_EQ(ini.ReadString("S", "c", ""), "1E20");
    EXPECT_EQ(ini.ReadString("S", "d", ""), "123.456");
}

TEST(IniFile, EncodingsAndFiles) {
    const ScratchDir scratch;
    const std::filesystem::path& dir = scratch.Path();
    const std::string path = (dir / "a.ini").string();

    // A missing file is an empty text; Open insists on the file.
    TIniFile missing(path);
    EXPECT_TRUE(missing.ReadSections().empty());
    EXPECT_THROW(TIniFile::Open(path), rp::Error);

    // Written in Windows-1251 when every character fits, read back from it.
    missing.WriteString("Элемент", "Caption", "Симметричный Гаусс");
    missing.UpdateFile();
    const std::string bytes = rp::ReadWholeFile(path);
    EXPECT_EQ(bytes, rp::Utf8ToCp1251("[Элемент]\r\nCaption=Симметричный Гаусс\r\n"));
    EXPECT_EQ(TIniFile::Open(path).ReadString("элемент", "caption", ""), "Симметричный Гаусс");

    // A character outside the code page keeps the whole text in UTF-8.
    TIniFile wide(path);
    wide.WriteString("Элемент", "Caption", "2θ пик");
    wide.UpdateFile();
    EXPECT_TRUE(rp::IsValidUtf8(rp::ReadWholeFile(path)));
    EXPECT_EQ(TIniFile::Open(path).ReadString("Элемент", "Caption", ""), "2θ пик");

    // A failed write leaves the old file as it was.
    TIniFile bad((dir / "no" / "such" / "dir.ini").string());
    bad.WriteString("S", "K", "v");
    EXPECT_THROW(bad.UpdateFile(), rp::Error);
    EXPECT_EQ(TIniFile::Open(path).ReadString("Элемент", "Caption", ""), "2θ пик");

    // A line break in a value cannot split the entry.
    TIniFile nl;
    nl.WriteString("S", "K", "a\r\nb=c");
    EXPECT_EQ(nl.Text(), "[S]\r\nK=a  b=c\r\n");
}
