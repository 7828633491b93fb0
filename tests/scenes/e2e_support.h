// What the end-to-end tests share: running the built game and flumo-tool, a temporary data
// folder, reading a field of the tool's JSON, and where the menu's Play button is.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/prefs.h"
#include "engine/audio.h"
#include "engine/test_harness.h"
#include "menu/main_menu.h"

namespace e2e {

namespace fs = std::filesystem;

inline const std::string kFlumo = FLUMO_BINARY_DIR "/flumo";
inline const std::string kTool = FLUMO_BINARY_DIR "/flumo-tool";
inline constexpr const char* kClock = "1700000000";

inline std::string run(const std::string& command, int* status = nullptr) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>/dev/null").c_str(), "r"), pclose);
  if (!pipe) return out;
  std::array<char, 4096> buf{};
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
  int rc = pclose(pipe.release());
  if (status) *status = rc;
  return out;
}

struct TempDir {
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "flumo-e2e-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string file(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

inline std::string jsonField(const std::string& json, const std::string& name) {
  const std::string key = "\"" + name + "\": ";
  std::size_t at = json.find(key);
  if (at == std::string::npos) return "";
  at += key.size();
  return json.substr(at, json.find_first_of(",}", at) - at);
}

// Where Play is on a 720x1280 frame, from the menu itself.
inline engine::Vec2 playButtonPoint() {
  engine::HarnessOptions o;
  o.assetsRoot = FLUMO_BINARY_DIR "/assets";
  engine::TestHarness h(o);
  engine::Audio::forceNullBackend(true);
  prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
  engine::Ref<MainMenu> menu = MainMenu::createScene();
  h.run(menu);
  const engine::Vec2 at = menu->playItem()->convertToWorldSpaceAR(engine::Vec2());
  prefsCrypted.reset();
  return at;
}

inline std::string point(engine::Vec2 p) { return std::to_string(int(p.x)) + " " + std::to_string(int(p.y)); }

}  // namespace e2e
