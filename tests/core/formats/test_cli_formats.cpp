// Every command of rprofile-cli that reads a profile, run on a fixture of every readable
// extension: each one reads it (a table of commands × extensions).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <set>

#include "core/formats/ProfileFormats.h"
#include "profile_fixtures.h"
#include "test_formats_support.h"

namespace {

struct TRun {
    int status = -1;
    std::string output;  // standard output and error together
};

std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

TRun RunCli(const std::string& arguments) {
    TRun r;
    const std::string command = Quoted(RPROFILE_CLI) + " " + arguments + " 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    r.status = ::pclose(p);
    return r;
}

// One fixture of each readable extension: the instrument files, the column texts and the
// program's own formats written by its writers.
std::vector<std::pair<std::string, std::string>> OneFilePerExtension() {
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    std::set<std::string> seen;
    auto add = [&](const std::string& name, const std::string& bytes) {
        if (seen.insert(rp::FormatExtension(name)).second) files.emplace_back(name, bytes);
    };
    for (const fixtures::TFixture& f : fixtures::InstrumentFixtures()) add(f.Name, f.Bytes);
    for (const fixtures::TFixture& f : fixtures::ColumnTextFixtures()) add(f.Name, f.Bytes);
    rp::TKV_GetXYBuffer peak(fixtures::Xs(), fixtures::Ys());
    peak.Name = "KV_XY";
    peak.SetCaption("peak");
    for (const rp::TProfileFormat& f : rp::ProfileFormats())
        if (f.HasWriter()) add("own" + f.Extension, f.Image(peak));
    // .drn: a start position, the counts, then the step and exposure line.
    std::string drn = "Angle: 20.000\r\nSTART\r\n";
    for (int i = 0; i < fixtures::kPoints; ++i)
        drn += fixtures::Num(fixtures::Counts(i)) + " c\r\n";
    drn += "\r\nStep - 25 T Texp - 1\r\n";
    add("own.drn", drn);
    return files;
}

struct TCommand {
    const char* name;
    const char* arguments;  // %IN% the profile, %DIR% the scratch folder
    // A refusal of the computation (not of the reading) that some profiles meet: the points
    // of .tf2 (X the index) and of .da2 (as the record set reads it) lie below any 2θ the
    // radial correction takes, and away from the line a decomposition starts from.
    const char* computationRefusal = nullptr;
};

class CliReadsEveryFormat : public ::testing::TestWithParam<TCommand> {};

std::string Expand(std::string text, const std::string& in, const std::string& dir) {
    for (auto [key, value] : {std::pair<std::string, std::string>{"%IN%", Quoted(in)},
                              std::pair<std::string, std::string>{"%DIR%", dir}})
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key))
            text.replace(at, key.size(), value);
    return text;
}

}  // namespace

TEST_P(CliReadsEveryFormat, EachReadableExtension) {
    fixtures::TScratch dir;
    dir.Write("lines.tf4", "lines\r\n 22.5 900 0.6");
    dir.Write("model.kvp",
              "[MAIN]\r\nCount=1\r\n[PROFILE]\r\nCount=21\r\nX1=20\r\nstep=0.25\r\n[ELEM_0]\r\n"
              "ID=1\r\nParam_Var_0=22.5\r\nParam_Var_1=900\r\nParam_Var_2=0.6\r\n");
    const auto files = OneFilePerExtension();
    // Every readable extension has its fixture.
    std::set<std::string> covered;
    for (const auto& f : files) covered.insert(rp::FormatExtension(f.first));
    for (const rp::TProfileFormat& f : rp::ProfileFormats())
        if (f.HasReader()) {
            EXPECT_TRUE(covered.count(f.Extension)) << f.Extension;
        }
    for (const auto& [name, bytes] : files) {
        const std::string in = dir.Write(name, bytes);
        const TRun r = RunCli(std::string(GetParam().name) + " " +
                              Expand(GetParam().arguments, in, Quoted(dir.Dir().string())));
        const char* refusal = GetParam().computationRefusal;
        if (refusal && r.output.find(refusal) != std::string::npos) continue;
        EXPECT_EQ(r.status, 0) << GetParam().name << " " << name << ":\n" << r.output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliReadsEveryFormat,
    ::testing::Values(TCommand{"info", "%IN%"}, TCommand{"convert", "--quiet %IN% %DIR%/o.txt"},
                      TCommand{"smooth", "%IN% %DIR%/o.txt"},
                      TCommand{"background", "%IN% %DIR%/o.txt"},
                      TCommand{"doublet", "%IN% %DIR%/o.txt"},
                      TCommand{"wavelet", "%IN% %DIR%/o.txt"}, TCommand{"peak-estimate", "%IN%"},
                      TCommand{"fourier", "%IN% --count 4"}, TCommand{"fit-single", "%IN%"},
                      TCommand{"decompose", "%IN% --table %DIR%/lines.tf4 --iterations 20",
                               "за пределы точек профиля"},
                      TCommand{"divide", "--quiet --passes 1 %DIR%/model.kvp %IN%"},
                      TCommand{"radial", "%IN% %DIR%/o.tf1 --material W --stage corrected",
                               "Поправку нельзя ввести для точек"}),
    [](const ::testing::TestParamInfo<TCommand>& info) {
        std::string n = info.param.name;
        for (char& c : n)
            if (c == '-') c = '_';
        return n;
    });
