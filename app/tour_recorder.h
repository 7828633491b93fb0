// The tour: a headless bot session kept as an animated picture and a few screenshots, for a
// machine with no display. Every Nth update the frame is drawn, shrunk into a buffer reserved at
// the start (nothing is allocated per frame), and at the end the frames become one animated WebP.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/app_shell.h"
#include "engine/render/image.h"

class TourRecorder : public engine::FrameDriver {
 public:
  // player: the bot (stepped before each update). Keeps at most maxFrames pictures, one every
  // `every` updates, about targetWidth pixels wide.
  TourRecorder(engine::FrameDriver& player, std::string folder, int every = 10, int maxFrames = 400,
               int targetWidth = 144);

  void beforeUpdate(double dt) override { player_.beforeUpdate(dt); }
  void afterUpdate() override;
  bool finished() const override { return player_.finished() || kept_ >= maxFrames_; }

  // Writes "tour.webp" into the folder; false (with a log line) when it cannot.
  bool writeMovie(std::string* path);
  const std::vector<std::string>& screenshots() const { return shots_; }
  int framesKept() const { return kept_; }

 private:
  void keepFrame();
  void shootScene();

  engine::FrameDriver& player_;
  std::string folder_;
  int every_, maxFrames_, targetWidth_;
  int width_ = 0, height_ = 0, factor_ = 1;
  std::uint64_t updates_ = 0;
  int kept_ = 0;
  engine::Image frame_;
  std::vector<std::uint8_t> frames_;  // kept_ pictures of width_ x height_ RGBA
  const void* scene_ = nullptr;
  std::uint64_t sceneSince_ = 0;
  bool sceneShot_ = false;
  std::vector<std::string> shots_;
};
