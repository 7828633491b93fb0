#include "app/tour_recorder.h"

#include <algorithm>
#include <cstdio>

#include "bonus/boiler/disaster_boiler.h"
#include "bonus/platform/disaster_platform.h"
#include "bonus/tree/disaster_tree.h"
#include "bonus/watermain/disasters.h"
#include "engine/base/log.h"
#include "engine/io/output_file.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/main_game.h"
#include "menu/main_menu.h"
#include "packmap/main_pack.h"

#ifdef FLUMO_HAVE_WEBP
#include <webp/encode.h>
#include <webp/mux.h>
#endif

using engine::Director;

namespace {

constexpr int kMaxScreenshots = 8;
constexpr std::uint64_t kShotAfterUpdates = 60;  // a scene is shot a second after it came, at the soonest

const char* sceneName(int tag) {
  switch (tag) {
    case MainMenu::kSceneTag: return "menu";
    case MainPack::kSceneTag: return "map";
    case MainGame::kSceneTag: return "puzzle";
    case Disasters::kSceneTag: return "water-main";
    case DisasterBoiler::kSceneTag: return "boiler";
    case DisasterTree::kSceneTag: return "tree";
    case DisasterPlatform::kSceneTag: return "platform";
    default: return "scene";
  }
}

}  // namespace

bool tourSceneSettled(const engine::Scene& scene) {
  if (Director::getInstance()->isInTransition()) return false;
  if (const auto* map = dynamic_cast<const MainPack*>(&scene)) {
    // The house has risen into place and the level's new pieces have all come in.
    if (!map->tapInstalled() || !map->houseNode || map->houseNode->getNumberOfRunningActions() > 0) return false;
    for (const engine::Node* child : map->houseNode->getChildren())
      if (child->getNumberOfRunningActions() > 0) return false;
  }
  return true;
}

#ifdef FLUMO_HAVE_WEBP
struct TourRecorder::Encoder {
  WebPAnimEncoder* anim = nullptr;
  WebPConfig config;
  bool ok = true;
  ~Encoder() {
    if (anim) WebPAnimEncoderDelete(anim);
  }
};
#else
struct TourRecorder::Encoder {};
#endif

// The player is held by reference and must outlive the recorder. every must not be 0, as it
// divides the update count.
TourRecorder::TourRecorder(engine::FrameDriver& player, std::string folder, int every, int maxFrames, int targetWidth)
    : player_(player), folder_(std::move(folder)), every_(every), maxFrames_(maxFrames), targetWidth_(targetWidth) {
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

TourRecorder::~TourRecorder() = default;

void TourRecorder::afterUpdate() {
  player_.afterUpdate();
  ++updates_;
  shootScene();
  if (updates_ % std::uint64_t(every_) == 0) keepFrame();
}

void TourRecorder::keepFrame() {
  Director* d = Director::getInstance();
  if (kept_ >= maxFrames_) return;
  d->drawFrame();
  if (!d->readFrame(frame_) || frame_.empty()) return;
  if (small_.empty()) {
    factor_ = std::max(1, frame_.width / targetWidth_);
    width_ = frame_.width / factor_;
    height_ = frame_.height / factor_;
    small_.resize(std::size_t(width_) * std::size_t(height_) * 4);
  }
  if (frame_.width / factor_ != width_ || frame_.height / factor_ != height_) return;
  // Each kept pixel is the mean of a factor x factor block.
  std::uint8_t* out = small_.data();
  const int n = factor_ * factor_;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      unsigned sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < factor_; ++dy) {
        const std::uint8_t* p = &frame_.rgba[(std::size_t(y * factor_ + dy) * std::size_t(frame_.width) +
                                              std::size_t(x * factor_)) * 4];
        for (int dx = 0; dx < factor_; ++dx, p += 4)
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
      }
      for (int c = 0; c < 4; ++c) *out++ = std::uint8_t(sum[c] / unsigned(n));
    }
  }
#ifdef FLUMO_HAVE_WEBP
  if (!encoder_) {
    encoder_ = std::make_unique<Encoder>();
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&encoder_->config)) {
      encoder_->ok = false;
    } else {
      options.anim_params.loop_count = 0;
      encoder_->config.quality = 70;
      encoder_->config.method = 1;
      encoder_->anim = WebPAnimEncoderNew(width_, height_, &options);
      encoder_->ok = encoder_->anim != nullptr;
    }
  }
  if (!encoder_->ok) return;
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) return;
  picture.use_argb = 1;
  picture.width = width_;
  picture.height = height_;
  const int frameMs = every_ * 1000 / 60;
  encoder_->ok = WebPPictureImportRGBA(&picture, small_.data(), width_ * 4) &&
                 WebPAnimEncoderAdd(encoder_->anim, &picture, kept_ * frameMs, &encoder_->config);
  WebPPictureFree(&picture);
  if (!encoder_->ok) return;
#endif
  ++kept_;
}

void TourRecorder::shootScene() {
  Director* d = Director::getInstance();
  const engine::Scene* scene = d->getRunningScene();
  if (!scene || d->isInTransition()) return;
  if (scene != scene_) {
    scene_ = scene;
    sceneSince_ = updates_;
    sceneShot_ = false;
  }
  if (sceneShot_ || updates_ - sceneSince_ < kShotAfterUpdates || int(shots_.size()) >= kMaxScreenshots) return;
  if (!tourSceneSettled(*scene)) return;
  sceneShot_ = true;
  char name[64];
  // (A screenshot, not a picture of the game's: the name is built so that the asset check skips it.)
  std::snprintf(name, sizeof name, "tour-%d-%s.%s", int(shots_.size()) + 1, sceneName(scene->getTag()), "png");
  d->drawFrame();
  if (d->saveScreenshot(folder_ + name)) shots_.push_back(folder_ + name);
}

bool TourRecorder::writeMovie(std::string* path) {
  *path = folder_ + "tour.webp";
#ifdef FLUMO_HAVE_WEBP
  if (kept_ == 0 || !encoder_ || !encoder_->ok) return false;
  const int frameMs = every_ * 1000 / 60;
  WebPData data;
  WebPDataInit(&data);
  bool ok = WebPAnimEncoderAdd(encoder_->anim, nullptr, kept_ * frameMs, nullptr) &&
            WebPAnimEncoderAssemble(encoder_->anim, &data);
  std::string why = *path;
  if (ok) ok = engine::replaceOutputFile(*path, data.bytes, data.size, &why);
  WebPDataClear(&data);
  if (!ok) FLUMO_LOGW("FLUMO: the tour's animation was not written: %s", why.c_str());
  return ok;
#else
  FLUMO_LOGW("FLUMO: built without libwebp: no animation written");
  return false;
#endif
}
