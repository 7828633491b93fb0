// Shared fixture bits for the services tests: a fresh data directory per test and log capture.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/file_io.h"
#include "engine/log.h"

namespace flumo_test {

// A fresh, empty writable folder for each test, removed afterwards.
class DataDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("flumo-services-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::setWritablePath(dir_.string());
    engine::setLogCapture(true);
    engine::clearCapturedLog();
  }
  void TearDown() override {
    engine::setLogCapture(false);
    std::filesystem::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  bool logged(const std::string& line) const {
    return engine::capturedLog().find(line + "\n") != std::string::npos;
  }

  std::filesystem::path dir_;
};

}  // namespace flumo_test
