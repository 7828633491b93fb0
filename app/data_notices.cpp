// The data folder's banner: a dark strip with white text at the top of the screen, above every
// panel of the scene; it fades in, stays kShownSeconds and fades out. It takes no touches.
#include "app/data_notices.h"

#include "engine/2d/draw_node.h"
#include "engine/base/log.h"
#include "engine/io/data_folder.h"
#include "engine/scene/actions/actions.h"
#include "engine/scene/director.h"
#include "engine/scene/scheduler.h"
#include "engine/text/label.h"

namespace {

constexpr const char* kFont = "fonts/Roboto-Regular.ttf";
constexpr float kTextSize = 15;
constexpr float kMargin = 8;    // between the strip and the screen's edges
constexpr float kPadding = 10;  // between the strip's edge and the text
constexpr int kAboveEverything = 100000;
const engine::Color4F kStrip(0.09f, 0.12f, 0.20f, 0.92f);
const engine::Color4F kEdge(1.0f, 0.80f, 0.30f, 1.0f);

// The watch's scheduler target.
const int kWatch = 0;

void watch(float) {
  engine::Director* d = engine::Director::getInstance();
  engine::Scene* scene = d->getRunningScene();
  // A banner put on a scene that is about to go would go with it, unseen.
  if (!scene || d->isInTransition() || d->isSceneChangePending()) return;
  std::vector<std::string> sentences = engine::takePlayerNotices();
  if (!sentences.empty()) DataNotices::show(*scene, sentences);
}

}  // namespace

void DataNotices::install() {
  engine::Director::getInstance()->getScheduler()->scheduleUpdate(watch, &kWatch, 0, false);
}

void DataNotices::uninstall() { engine::Director::getInstance()->getScheduler()->unscheduleUpdate(&kWatch); }

engine::Node* DataNotices::show(engine::Scene& scene, const std::vector<std::string>& sentences) {
  engine::Director* d = engine::Director::getInstance();
  const engine::Size vis = d->getVisibleSize();
  const engine::Vec2 origin = d->getVisibleOrigin();
  std::string text;
  for (const std::string& s : sentences) {
    FLUMO_LOGW("FLUMO: told the player: %s", s.c_str());
    text += (text.empty() ? "" : "\n") + s;
  }
  const float width = vis.width - 2 * kMargin;
  engine::TTFConfig config;
  config.fontFilePath = kFont;
  config.fontSize = kTextSize;
  auto label = engine::Label::createWithTTF(config, text, engine::TextHAlignment::Center, width - 2 * kPadding);
  label->setTextColor(engine::Color4B(255, 255, 255, 255));
  const float height = label->getContentSize().height + 2 * kPadding;

  auto banner = engine::Node::create();
  banner->setName(kBannerName);
  banner->setContentSize({width, height});
  banner->setPosition(origin.x + kMargin, origin.y + vis.height - kMargin - height);
  banner->setCascadeOpacityEnabled(true);
  auto strip = engine::DrawNode::create();
  strip->drawSolidRect({0, 0}, {width, height}, kStrip);
  strip->drawSolidRect({0, 0}, {3, height}, kEdge);
  banner->addChild(strip);
  label->setPosition(width / 2 + 1.5f, height / 2);
  banner->addChild(label);
  banner->setOpacity(0);
  banner->runAction(engine::Sequence::create(engine::FadeIn::create(0.3f), engine::DelayTime::create(kShownSeconds),
                                             engine::FadeOut::create(0.5f), engine::RemoveSelf::create()));
  return scene.addChild(banner, kAboveEverything);
}
