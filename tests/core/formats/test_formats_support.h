/*
 * Gives each running test its own temporary folder, named after the test and process, which is
 * created empty and deleted when the object goes out of scope.
 */
#pragma once
// A scratch folder for the format tests and a writer of fixtures into it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fixtures {

class TScratch {
  public:
    TScratch() {
        // Null outside a running test, so construct this only inside a test body or fixture.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            std::string("rp_formats_") + info->test_suite_name() + "_" + info->name();
        // Parameterized names contain slashes, as in Commands/CliReadsEveryFormat, which would
        // otherwise nest folders.
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~TScratch() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(dir_, ec);
    }
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the semicolon, so the bytes are flushed before the path
        // is returned.
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    const std::filesystem::path& Dir() const { return dir_; }

  private:
    std::filesystem::path dir_;
};

}  // namespace fixtures
