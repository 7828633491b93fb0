// The tour: a headless bot session kept as an animated picture and a few screenshots, for a
// machine with no display. Every Nth update the frame is drawn, shrunk into one buffer reserved at
// the start and handed to the animation's encoder, which keeps it compressed; at the end the
// frames become one animated WebP. A scene's screenshot waits until the scene has settled.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app_shell.h"
#include "engine/render/image.h"

namespace engine {
class Scene;
}

// A scene the tour may take a picture of: no transition runs, and the scene has finished its own
// opening (the house map's house has risen into place and the level's pieces have come in).
bool tourSceneSettled(const engine::Scene& scene);

class TourRecorder : public engine::FrameDriver {
 public:
  // player: the bot (stepped before each update). Keeps at most maxFrames pictures, one every
  // `every` updates (6: ten a second), about targetWidth pixels wide (the frame's width divided by
  // a whole number).
  TourRecorder(engine::FrameDriver& player, std::string folder, int every = 6, int maxFrames = 900,
               int targetWidth = 360);
  ~TourRecorder() override;

  void beforeUpdate(double dt) override { player_.beforeUpdate(dt); }
  void afterUpdate() override;
  bool finished() const override { return player_.finished() || kept_ >= maxFrames_; }

  // Writes "tour.webp" into the folder; false (with a log line) when it cannot.
  bool writeMovie(std::string* path);
  const std::vector<std::string>& screenshots() const { return shots_; }
  int framesKept() const { return kept_; }
  // The kept pictures' size in pixels (0 before the first).
  int frameWidth() const { return width_; }
  int frameHeight() const { return height_; }

 private:
  struct Encoder;
  void keepFrame();
  void shootScene();

  engine::FrameDriver& player_;
  std::string folder_;
  int every_, maxFrames_, targetWidth_;
  int width_ = 0, height_ = 0, factor_ = 1;
  std::uint64_t updates_ = 0;
  int kept_ = 0;
  engine::Image frame_;
  std::vector<std::uint8_t> small_;  // the last kept picture, width_ x height_ RGBA
  std::unique_ptr<Encoder> encoder_;
  const void* scene_ = nullptr;
  std::uint64_t sceneSince_ = 0;
  bool sceneShot_ = false;
  std::vector<std::string> shots_;
};
