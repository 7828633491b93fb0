// The player's settings in settings.kv: what the next start reads back, what a foreign value or a
// damaged file gives, and that the volumes are handed to the audio engine.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "core/settings.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/io/kv_store.h"
#include "temp_data_dir.h"

namespace {

PlayerSettings changed() {
  PlayerSettings s;
  s.musicVolume = 30;
  s.soundVolume = 0;
  s.language = "pt-BR";
  s.colourAid = true;
  s.reduceMotion = true;
  return s;
}

class SettingsFile : public TempDataDir {
 protected:
  void TearDown() override {
    playerSettings = PlayerSettings{};
    applyPlayerSettings();
    TempDataDir::TearDown();
  }
  std::string file() const { return path(engine::KeyValueStore::kFileName); }
};

TEST_F(SettingsFile, WhatIsSavedIsWhatTheNextStartReadsAndApplies) {
  {
    engine::KeyValueStore store(file());
    EXPECT_EQ(readSettings(store), PlayerSettings{});  // a first launch
    writeSettings(store, changed());
    ASSERT_TRUE(store.flush());
  }
  engine::KeyValueStore restarted(file());
  EXPECT_EQ(readSettings(restarted), changed());

  // Through the game's own store, as the menu does it.
  playerSettings = changed();
  ASSERT_TRUE(savePlayerSettings());
  playerSettings = PlayerSettings{};
  engine::Audio::setGroupVolume(engine::AudioGroup::Music, 1);
  loadPlayerSettings();
  EXPECT_EQ(playerSettings, changed());
  EXPECT_FLOAT_EQ(engine::Audio::groupVolume(engine::AudioGroup::Music), 0.3f);
  EXPECT_FLOAT_EQ(engine::Audio::groupVolume(engine::AudioGroup::Sound), 0.0f);
  EXPECT_EQ(readSettings(engine::KeyValueStore(file())), changed());
}

TEST_F(SettingsFile, AValueNoSettingTakesGivesThatSettingsDefault) {
  struct Case {
    const char* key;
    std::int32_t value;
  };
  const Case foreign[] = {{"musicVolume", 101}, {"musicVolume", -1}, {"soundVolume", 1000},
                          {"colourAid", 2},     {"reduceMotion", -1}};
  for (const Case& c : foreign) {
    engine::KeyValueStore store(file());
    writeSettings(store, changed());
    store.setInteger(c.key, c.value);
    PlayerSettings expected = changed();
    const std::string key = c.key;
    if (key == "musicVolume") expected.musicVolume = 100;
    if (key == "soundVolume") expected.soundVolume = 100;
    if (key == "colourAid") expected.colourAid = false;
    if (key == "reduceMotion") expected.reduceMotion = false;
    EXPECT_EQ(readSettings(store), expected) << c.key << "=" << c.value;
  }
  for (const char* code : {"de;rm -rf", "abcdefghijklmnopq", "d\xc3\xa9"}) {
    engine::KeyValueStore store(file());
    writeSettings(store, changed());
    store.setData("language", code, std::strlen(code));
    EXPECT_EQ(readSettings(store).language, "") << code;
  }
  // The language as an integer (a hand-edited file) is no language either.
  engine::KeyValueStore store(file());
  store.setInteger("language", 7);
  EXPECT_EQ(readSettings(store).language, "");
}

TEST_F(SettingsFile, ATornFileStartsFromTheBackupOrTheDefaults) {
  {
    engine::KeyValueStore store(file());
    writeSettings(store, changed());
    ASSERT_TRUE(store.flush());
    store.setInteger("musicVolume", 55);
    ASSERT_TRUE(store.flush());  // the first version is now the backup
  }
  engine::setLogCapture(true);
  engine::setLogQuiet(true);
  const auto torn = [&] {
    const auto bytes = engine::readWholeFile(file());
    ASSERT_TRUE(bytes);
    std::ofstream(file(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size() / 2));
  };
  torn();
  EXPECT_EQ(readSettings(engine::KeyValueStore(file())), changed());  // from the backup
  // Both torn: the defaults.
  std::ofstream(file(), std::ios::trunc) << "garbled";
  std::ofstream(file() + engine::KeyValueStore::kBackupSuffix, std::ios::trunc) << "garbled";
  EXPECT_EQ(readSettings(engine::KeyValueStore(file())), PlayerSettings{});
  engine::setLogQuiet(false);
  engine::setLogCapture(false);
}

}  // namespace
