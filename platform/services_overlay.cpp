// The overlay is one node over the running scene: a dimmed backdrop, a card with the title and
// the rows, and two listeners (touch, back key) that swallow what they get and close it.
#include "platform/services_overlay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/director.h"
#include "engine/2d/draw_node.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/text/label.h"
#include "engine/scene/scene.h"

namespace platform {
namespace {

constexpr const char* kOverlayName = "servicesOverlay";
constexpr const char* kFont = "fonts/Roboto-Regular.ttf";
// Above every overlay of the game's own scenes.
constexpr float kOverlayGlobalZ = 6000;

const engine::Color4F kBackdrop(0, 0, 0, 0.6f);
const engine::Color4F kCard(0.13f, 0.16f, 0.22f, 0.96f);
const engine::Color4F kCardEdge(0.35f, 0.75f, 1.0f, 1.0f);
const engine::Color4B kTitleColour(255, 255, 255, 255);
const engine::Color4B kRowColour(225, 232, 240, 255);
const engine::Color4B kValueOn(110, 230, 120, 255);
const engine::Color4B kValueOff(150, 158, 170, 255);
const engine::Color4B kHintColour(150, 190, 220, 255);
const engine::Color4F kTick(1, 1, 1, 1);

engine::Node* openOverlay() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  return scene ? scene->getChildByName(kOverlayName) : nullptr;
}

void closeOverlay(engine::Node* overlay) {
  if (overlay && overlay->getParent()) overlay->removeFromParent();
}

engine::Ref<engine::Label> text(const std::string& s, float size, const engine::Color4B& colour, bool bold = false) {
  engine::TTFConfig config;
  config.fontFilePath = kFont;
  config.fontSize = size;
  config.bold = bold;
  auto label = engine::Label::createWithTTF(config, s);
  label->setTextColor(colour);
  return label;
}

// A convex outline of a rectangle with rounded corners, counter-clockwise.
std::vector<engine::Vec2> roundedRect(float x0, float y0, float x1, float y1, float r) {
  constexpr int kSteps = 6;
  const float kHalfPi = 1.5707964f;
  const engine::Vec2 centres[4] = {{x1 - r, y0 + r}, {x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}};
  std::vector<engine::Vec2> out;
  for (int corner = 0; corner < 4; ++corner) {
    float start = (corner - 1) * kHalfPi;
    for (int i = 0; i <= kSteps; ++i) {
      float a = start + kHalfPi * static_cast<float>(i) / kSteps;
      out.push_back({centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a)});
    }
  }
  return out;
}

bool isPositive(const std::string& value) { return value != "locked" && value != "-"; }

}  // namespace

bool servicesOverlayOpen() { return openOverlay() != nullptr; }

void showServicesOverlay(const ServicesOverlayContent& content) {
  auto* director = engine::Director::getInstance();
  engine::Scene* scene = director->getRunningScene();
  if (!scene) return;
  closeOverlay(openOverlay());

  engine::Size vis = director->getVisibleSize();
  engine::Vec2 origin = director->getVisibleOrigin();
  auto overlay = engine::Node::create();
  overlay->setName(kOverlayName);
  overlay->setContentSize(vis);
  overlay->setPosition(origin);
  overlay->setGlobalZOrder(kOverlayGlobalZ);

  // Rows shrink a little when there are many, so fifteen achievements fit on the smallest screen.
  const float titleSize = 24, hintSize = 14;
  const float rowSize = content.rows.size() > 10 ? 15.f : 18.f;
  const float rowStep = rowSize * 1.75f;
  const float pad = 18;
  const float cardW = std::min(vis.width - 24, 340.f);
  const float cardH = pad + titleSize * 1.6f + rowStep * static_cast<float>(content.rows.size()) + hintSize * 2.2f + pad;
  const float left = (vis.width - cardW) / 2, bottom = (vis.height - cardH) / 2;

  auto back = engine::DrawNode::create();
  back->drawSolidRect({0, 0}, {vis.width, vis.height}, kBackdrop);
  auto edge = roundedRect(left - 2, bottom - 2, left + cardW + 2, bottom + cardH + 2, 14);
  back->drawSolidPoly(edge.data(), static_cast<int>(edge.size()), kCardEdge);
  auto card = roundedRect(left, bottom, left + cardW, bottom + cardH, 12);
  back->drawSolidPoly(card.data(), static_cast<int>(card.size()), kCard);
  overlay->addChild(back);

  float y = bottom + cardH - pad - titleSize * 0.6f;
  auto title = text(content.title, titleSize, kTitleColour, true);
  title->setAnchorPoint({0.5f, 0.5f});
  title->setPosition(vis.width / 2, y);
  overlay->addChild(title);
  y -= titleSize * 1.0f + rowStep * 0.5f;

  for (const auto& [name, value] : content.rows) {
    auto l = text(name, rowSize, kRowColour);
    l->setAnchorPoint({0, 0.5f});
    l->setPosition(left + pad, y);
    overlay->addChild(l);
    if (value == "unlocked" || value == "locked") {
      // Achievements show a badge: a green disc with a tick, or an empty ring.
      float r = rowSize * 0.45f;
      engine::Vec2 c(left + cardW - pad - r, y);
      if (value == "unlocked") {
        back->drawSolidCircle(c, r, 0, 20, engine::Color4F(kValueOn));
        back->drawSegment({c.x - r * 0.45f, c.y}, {c.x - r * 0.1f, c.y - r * 0.4f}, r * 0.13f, kTick);
        back->drawSegment({c.x - r * 0.1f, c.y - r * 0.4f}, {c.x + r * 0.5f, c.y + r * 0.4f}, r * 0.13f, kTick);
      } else {
        back->drawCircle(c, r, 0, 20, false, engine::Color4F(kValueOff));
      }
    } else {
      auto v = text(value, rowSize, isPositive(value) ? kValueOn : kValueOff, true);
      v->setAnchorPoint({1, 0.5f});
      v->setPosition(left + cardW - pad, y);
      overlay->addChild(v);
    }
    y -= rowStep;
  }

  auto hint = text("Tap to close", hintSize, kHintColour);
  hint->setAnchorPoint({0.5f, 0.5f});
  hint->setPosition(vis.width / 2, bottom + pad + hintSize * 0.5f);
  overlay->addChild(hint);

  engine::Node* node = scene->addChild(overlay);
  for (engine::Node* child : node->getChildren()) child->setGlobalZOrder(kOverlayGlobalZ);

  // The overlay takes every touch while it is open and closes when one ends.
  auto touch = engine::EventListenerTouchOneByOne::create();
  touch->setSwallowTouches(true);
  touch->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
  touch->onTouchEnded = [node](engine::Touch*, engine::Event*) { closeOverlay(node); };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, node);

  // The back key closes the overlay and goes no further (it would leave the scene below).
  auto keys = engine::EventListenerKeyboard::create();
  keys->onKeyPressed = [](engine::KeyCode key, engine::Event* e) {
    if (key == engine::KeyCode::Back) e->stopPropagation();
  };
  keys->onKeyReleased = [node](engine::KeyCode key, engine::Event* e) {
    if (key != engine::KeyCode::Back) return;
    e->stopPropagation();
    closeOverlay(node);
  };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, node);

  // For the keyboard cursor the card is the one thing to press (Enter closes it).
  const engine::Rect cardArea(left, bottom, cardW, cardH);
  director->focusRing().pushOverlay(node, [cardArea](engine::FocusList& list) { list.addArea(cardArea); });
}

}  // namespace platform
