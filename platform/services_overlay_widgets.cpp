// The overlay's pieces. Pictures are stretched as nine-slices; one lower than its caps is drawn
// at the caps' height and scaled down whole, so its rounded ends stay round.
#include "platform/services_overlay_widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_scale9_sprite.h"

namespace platform::overlay {
namespace {

constexpr const char* kFont = "fonts/Roboto-Regular.ttf";

struct Picture {
  const char* file;
  engine::Rect insets;  // the centre cell, in points of the picture
  float capsHeight;     // the least height the caps keep their shape in
};
// The lock panel's dark blue card with its light rim, and the green button.
constexpr Picture kPanel{"unlock_bg.png", {24, 24, 204, 150}, 48};
constexpr Picture kButton{"btnunlock.png", {24, 0, 96, 48}, 48};

engine::Ref<engine::Node> stretched(const Picture& p, float width, float height) {
  auto box = engine::Node::create();
  box->setContentSize({width, height});
  const float k = std::min(1.0f, height / p.capsHeight);
  auto s = engine::ui::Scale9Sprite::create(p.file, p.insets);
  s->setContentSize({width / k, height / k});
  s->setScale(k);
  s->setPosition(width / 2, height / 2);
  box->addChild(s);
  return box;
}

}  // namespace

engine::Ref<engine::Label> text(const std::string& s, float size, const engine::Color4B& colour, bool bold,
                                float wrapWidth) {
  engine::TTFConfig config;
  config.fontFilePath = kFont;
  config.fontSize = size;
  config.bold = bold;
  auto label = engine::Label::createWithTTF(config, s, engine::TextHAlignment::Center, wrapWidth);
  label->setTextColor(colour);
  return label;
}

engine::Ref<engine::Node> panel(float width, float height) { return stretched(kPanel, width, height); }

engine::Ref<CardButton> CardButton::create(const std::string& caption, engine::Size size, Style style,
                                           std::function<void()> action) {
  return engine::create<CardButton>(caption, size, style, std::move(action));
}

bool CardButton::init() {
  if (!Node::init()) return false;
  setContentSize(size_);
  const bool main = style_ == Style::Main;
  background_ = addChild(stretched(main ? kButton : kPanel, size_.width, size_.height));
  auto caption = text(caption_, main ? 17.f : 16.f, main ? kTitleColour : kTextColour, main);
  if (main) caption->enableShadow(engine::Color4B(0, 60, 0, 110), engine::Size(0, -1));
  caption->setAnchorPoint({0.5f, 0.5f});
  // Both pictures have a lip or shadow below: the caption sits on the face above it.
  caption->setPosition(size_.width / 2, size_.height * (main ? 0.55f : 0.54f));
  addChild(caption);
  return true;
}

void CardButton::setPressed(bool pressed) {
  const engine::Color3B c = pressed ? engine::Color3B(190, 190, 190) : engine::Color3B(255, 255, 255);
  for (engine::Node* n : background_->getChildren()) n->setColor(c);
}

engine::Label* Column::line(const std::string& s, float size, const engine::Color4B& colour, bool bold,
                            bool centred) {
  auto label = text(s, size, colour, bold, width_);
  if (!centred) label->setAlignment(engine::TextHAlignment::Left);
  label->setAnchorPoint({centred ? 0.5f : 0.0f, 1.0f});
  label->setPosition(centred ? width_ / 2 : 0, y_);
  y_ -= label->getContentSize().height;
  return parent_->addChild(label);
}

std::vector<CardButton*> Column::buttons(const std::vector<ButtonSpec>& specs, float totalWidth, float height) {
  constexpr float kGap = 10;
  std::vector<CardButton*> out;
  if (totalWidth <= 0 || totalWidth > width_) totalWidth = width_;
  const float n = float(specs.size());
  const float w = (totalWidth - kGap * (n - 1)) / n;
  float x = (width_ - totalWidth) / 2;
  for (const auto& [caption, style, action] : specs) {
    auto b = CardButton::create(caption, {w, height}, style, action);
    b->setPosition(x, y_ - height);
    out.push_back(parent_->addChild(b));
    x += w + kGap;
  }
  y_ -= height;
  return out;
}

engine::Node* Column::block(float height) {
  auto n = engine::Node::create();
  n->setContentSize({width_, height});
  n->setPosition(0, y_ - height);
  y_ -= height;
  return parent_->addChild(n);
}

namespace {
// A convex outline of a rectangle with rounded corners, counter-clockwise.
std::vector<engine::Vec2> roundedRect(float x0, float y0, float x1, float y1, float r) {
  constexpr int kSteps = 6;
  const float kHalfPi = 1.5707964f;
  const engine::Vec2 centres[4] = {{x1 - r, y0 + r}, {x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}};
  std::vector<engine::Vec2> out;
  for (int corner = 0; corner < 4; ++corner) {
    const float start = float(corner - 1) * kHalfPi;
    for (int i = 0; i <= kSteps; ++i) {
      const float a = start + kHalfPi * float(i) / kSteps;
      out.push_back({centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a)});
    }
  }
  return out;
}
}  // namespace

void drawRoundedBox(engine::DrawNode* d, const engine::Rect& r, float radius, const engine::Color4F& fill,
                    const engine::Color4F& rim, float rimWidth) {
  const float x0 = r.getMinX(), y0 = r.getMinY(), x1 = r.getMaxX(), y1 = r.getMaxY();
  if (rimWidth > 0) {
    auto outer = roundedRect(x0, y0, x1, y1, radius);
    d->drawSolidPoly(outer.data(), int(outer.size()), rim);
  }
  auto inner = roundedRect(x0 + rimWidth, y0 + rimWidth, x1 - rimWidth, y1 - rimWidth, std::max(1.0f, radius - rimWidth));
  d->drawSolidPoly(inner.data(), int(inner.size()), fill);
}

void setGlobalZ(engine::Node* root, float z) {
  root->setGlobalZOrder(z);
  for (engine::Node* child : root->getChildren()) setGlobalZ(child, z);
}

namespace {
void gatherLabels(engine::Node* root, std::vector<engine::Label*>& out) {
  if (!root->isVisible()) return;
  if (auto* l = dynamic_cast<engine::Label*>(root)) out.push_back(l);
  for (engine::Node* child : root->getChildren()) gatherLabels(child, out);
}
}  // namespace

void collectTexts(engine::Node* root, std::vector<std::string>& out) {
  std::vector<engine::Label*> labels;
  gatherLabels(root, labels);
  auto top = [](engine::Label* l) {
    return l->convertToWorldSpace({0, l->getContentSize().height});
  };
  std::stable_sort(labels.begin(), labels.end(), [&](engine::Label* a, engine::Label* b) {
    const engine::Vec2 pa = top(a), pb = top(b);
    if (std::abs(pa.y - pb.y) > 2) return pa.y > pb.y;
    return pa.x < pb.x;
  });
  for (engine::Label* l : labels)
    if (!l->getString().empty()) out.push_back(l->getString());
}

void collectButtons(engine::Node* root, std::vector<CardButton*>& out) {
  if (!root->isVisible()) return;
  if (auto* b = dynamic_cast<CardButton*>(root)) out.push_back(b);
  for (engine::Node* child : root->getChildren()) collectButtons(child, out);
}

}  // namespace platform::overlay
