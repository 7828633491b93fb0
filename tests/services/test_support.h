// Shared fixture bits for the services tests: a fresh data directory per test and log capture.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/io/file_io.h"
#include "engine/base/log.h"
#include "engine/io/scratch_folder.h"

namespace flumo_test {

// A fresh, empty writable folder for each test, removed afterwards.
class DataDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    dir_ = folder_.path();
    engine::setWritablePath(dir_.string());
    engine::setLogCapture(true);
    engine::clearCapturedLog();
  }
  void TearDown() override { engine::setLogCapture(false); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  bool logged(const std::string& line) const {
    return engine::capturedLog().find(line + "\n") != std::string::npos;
  }

  engine::ScratchFolder folder_{"flumo-services"};
  std::filesystem::path dir_;
};

}  // namespace flumo_test
