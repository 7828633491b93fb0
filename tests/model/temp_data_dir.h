// A fresh writable folder for one test, removed afterwards.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/io/data_folder.h"
#include "engine/io/file_io.h"
#include "engine/io/scratch_folder.h"

class TempDataDir : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    dir_ = folder_.path().substr(0, folder_.path().size() - 1);
    engine::setWritablePath(dir_);
  }
  void TearDown() override {
    engine::releaseHeldWrites();
    engine::clearPlayerNotices();
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  engine::ScratchFolder folder_{"flumo-model"};
  std::string dir_;  // no final slash
};
