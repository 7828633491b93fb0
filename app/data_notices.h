// What the data folder has to tell the player (its files cannot be read, another copy of the game
// holds it, a save failed, a damaged file was kept aside): each sentence once, on a banner across
// the top of whatever scene is running, as soon as no transition is under way.
#pragma once
#include <string>
#include <vector>

#include "engine/scene/scene.h"

class DataNotices {
 public:
  // Watches the sentences of engine::tellPlayer on every update of the director.
  static void install();
  static void uninstall();
  // Puts a banner with these sentences on the scene, over everything; it goes by itself.
  static engine::Node* show(engine::Scene& scene, const std::vector<std::string>& sentences);

  static constexpr const char* kBannerName = "dataNotice";
  static constexpr float kShownSeconds = 10;
};
