// The overlay is one node over the running scene: a dimmed backdrop, the card of the page shown,
// and two listeners (touch, back key) that swallow what they get. A page is built again whenever
// what it shows changes; answers of the client find the node through a reference and are dropped
// once it has closed or asked again.
#include "platform/services_overlay.h"

#include <algorithm>
#include <memory>

#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "engine/ui/focus_ring.h"
#include "engine/ui/ui_edit_box.h"
#include "platform/services_overlay_device.h"
#include "platform/services_overlay_pages.h"

namespace platform {
namespace {

using namespace overlay;

constexpr const char* kOverlayName = "servicesOverlay";
const engine::Color4F kBackdrop(0, 0, 0, 0.6f);
// What a board asks the service for; the card shows what fits of it.
constexpr int kTopAsked = 10, kAroundAsked = 3;

class Overlay : public engine::Node {
 public:
  Overlay(ServicesOverlayHooks hooks, Page page) : hooks_(std::move(hooks)), page_(page), from_(page) {}
  bool init() override;

  // The local client's rows as they are.
  void setContent(const ServicesOverlayContent& content);
  void load();
  void rebuild();
  // A page of its own for the cursor: it starts on the page's first target, where a change
  // within a page keeps it on the button nearest to where it stood.
  void newFocusPage();
  void close();
  bool open() const { return getParent() != nullptr; }

  CardButton* buttonAt(engine::Vec2 world) const;
  bool onCard(engine::Vec2 world) const { return card_.containsPoint(world); }
  void fillFocus(engine::FocusList& list) const {
    for (engine::Node* n : focusOrder_) list.add(n);
  }
  engine::ui::EditBox* codeBox() const { return device_.codeBox; }
  engine::Node* content() const { return content_; }

 private:
  void showDevicePage();
  void requestCode();
  void submitCode(const std::string& code);
  void tick(float dt);
  bool pickCodeCharacter(engine::KeyCode key);

  ServicesOverlayHooks hooks_;
  Page page_, from_;  // shown now; the page Back returns to from the device page
  PageData data_;
  DeviceLink link_;
  DevicePage device_;
  int generation_ = 0;  // every request and every page change bumps it; older answers are dropped
  engine::Node* content_ = nullptr;
  engine::Node* focusOwner_ = nullptr;
  engine::Rect card_;
  std::vector<engine::Node*> focusOrder_;
  CardButton* pressed_ = nullptr;
  bool touchBeganOutside_ = false;
};

Overlay* openOverlay() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  return scene ? dynamic_cast<Overlay*>(scene->getChildByName(kOverlayName)) : nullptr;
}

bool Overlay::init() {
  if (!Node::init()) return false;
  auto* director = engine::Director::getInstance();
  const engine::Size vis = director->getVisibleSize();
  setName(kOverlayName);
  setContentSize(vis);
  setPosition(director->getVisibleOrigin());
  auto back = engine::DrawNode::create();
  back->drawSolidRect({0, 0}, {vis.width, vis.height}, kBackdrop);
  addChild(back);
  data_.boards = initialBoards();
  data_.achievementsLoading = true;

  // The overlay takes every touch while it is open: a button runs when the touch that began on
  // it ends on it, and a touch from outside the card to outside it closes the card.
  auto touch = engine::EventListenerTouchOneByOne::create();
  touch->setSwallowTouches(true);
  touch->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
    pressed_ = buttonAt(t->getLocation());
    if (pressed_) pressed_->setPressed(true);
    touchBeganOutside_ = !onCard(t->getLocation());
    return true;
  };
  touch->onTouchMoved = [this](engine::Touch* t, engine::Event*) {
    if (pressed_) pressed_->setPressed(buttonAt(t->getLocation()) == pressed_);
  };
  touch->onTouchEnded = [this](engine::Touch* t, engine::Event*) {
    engine::Ref<CardButton> b(pressed_);
    pressed_ = nullptr;
    if (b) {
      b->setPressed(false);
      if (buttonAt(t->getLocation()) == b.get()) b->press();
    } else if (touchBeganOutside_ && !onCard(t->getLocation())) {
      close();
    }
  };
  touch->onTouchCancelled = [this](engine::Touch*, engine::Event*) {
    if (pressed_) pressed_->setPressed(false);
    pressed_ = nullptr;
  };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);

  // The back key ends the typing first, then closes the card; it goes no further (it would
  // leave the scene below).
  auto keys = engine::EventListenerKeyboard::create();
  keys->onKeyPressed = [this](engine::KeyCode key, engine::Event* e) {
    if (key == engine::KeyCode::Back) e->stopPropagation();
    if (device_.codeBox && device_.codeBox->isEditing() && pickCodeCharacter(key)) e->stopPropagation();
  };
  keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* e) {
    if (key != engine::KeyCode::Back) return;
    e->stopPropagation();
    if (device_.codeBox && device_.codeBox->isEditing()) {
      device_.codeBox->closeKeyboard();
      return;
    }
    close();
  };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
  schedule([this](float dt) { tick(dt); }, 0, "countdown");
  return true;
}

void Overlay::setContent(const ServicesOverlayContent& content) {
  data_ = pageDataOf(content);
  page_ = from_ = data_.achievementsFixed ? Page::Achievements : Page::Leaderboards;
}

void Overlay::load() {
  const int generation = ++generation_;
  engine::Ref<Overlay> self(this);
  if (page_ == Page::Leaderboards && hooks_.loadBoard) {
    data_.boards = initialBoards();
    for (std::size_t i = 0; i < data_.boards.size(); ++i) {
      hooks_.loadBoard(data_.boards[i].id, kTopAsked, kAroundAsked, [self, generation, i](BoardAnswer answer) {
        if (!self->open() || self->generation_ != generation) return;
        BoardState& b = self->data_.boards[i];
        b.loading = false;
        b.failed = !answer.ok;
        b.scores = std::move(answer.scores);
        self->rebuild();
      });
    }
  } else if (page_ == Page::Achievements && hooks_.loadAchievements) {
    data_.achievementsLoading = true;
    data_.achievementsFailed = false;
    hooks_.loadAchievements([self, generation](AchievementsAnswer answer) {
      if (!self->open() || self->generation_ != generation) return;
      self->data_.achievementsLoading = false;
      self->data_.achievementsFailed = !answer.ok;
      self->data_.unlocked = std::move(answer.unlocked);
      self->rebuild();
    });
  }
  rebuild();
}

void Overlay::rebuild() {
  if (content_) content_->removeFromParent();
  // A text box going away ends its editing; the typed text is in link_.
  pressed_ = nullptr;
  device_ = {};
  const engine::Size vis = getContentSize();
  const float width = std::min(vis.width - 16, 344.f);
  const float pad = 18;
  const float most = vis.height - 24;

  PageActions actions;
  actions.close = [this] { close(); };
  actions.retry = [this] { load(); };
  if (hooks_.requestLinkCode && hooks_.redeemLinkCode) actions.anotherDevice = [this] { showDevicePage(); };

  engine::Ref<engine::Node> built;
  float height = 0;
  if (page_ == Page::Device) {
    built = engine::Node::create();
    Column column(built.get(), width - 2 * pad);
    DeviceActions d;
    d.showCode = [this] { requestCode(); };
    d.enterCode = [this] {
      ++generation_;
      link_.mode = DeviceLink::Mode::Entering;
      link_.failure = LinkFailure::None;
      rebuild();
      if (device_.codeBox) device_.codeBox->openKeyboard();
    };
    d.back = [this] {
      ++generation_;
      page_ = from_;
      load();
      newFocusPage();
    };
    d.close = actions.close;
    d.submit = [this](const std::string& code) { submitCode(code); };
    device_ = buildDevicePage(column, link_, d);
    focusOrder_ = device_.focusOrder;
    height = column.height();
  } else {
    BuiltPage p = buildFittingPage(page_, data_, actions, width - 2 * pad, most - 2 * pad);
    built = p.node;
    focusOrder_ = p.focusOrder;
    height = p.height;
  }

  const float cardH = height + 2 * pad;
  const float left = (vis.width - width) / 2, bottom = std::max(12.f, (vis.height - cardH) / 2);
  auto holder = engine::Node::create();
  auto card = panel(width, cardH);
  card->setPosition(left, bottom);
  holder->addChild(card);
  built->setPosition(left + pad, bottom + cardH - pad);
  holder->addChild(built);
  content_ = addChild(holder);
  setGlobalZ(this, kGlobalZ);
  card_ = engine::Rect(getPosition().x + left, getPosition().y + bottom, width, cardH);
}

void Overlay::close() {
  ++generation_;
  if (device_.codeBox) device_.codeBox->closeKeyboard();
  if (getParent()) removeFromParent();
}

void Overlay::showDevicePage() {
  ++generation_;
  if (page_ != Page::Device) from_ = page_;
  page_ = Page::Device;
  if (link_.mode != DeviceLink::Mode::Shown && link_.mode != DeviceLink::Mode::Linked) link_.mode = DeviceLink::Mode::Choose;
  rebuild();
  newFocusPage();
}

void Overlay::newFocusPage() {
  if (focusOwner_) focusOwner_->removeFromParent();
  focusOwner_ = addChild(engine::Node::create());
  engine::focusRing().pushOverlay(focusOwner_,
                                                           [this](engine::FocusList& list) { fillFocus(list); });
}

void Overlay::requestCode() {
  const int generation = ++generation_;
  link_.mode = DeviceLink::Mode::Requesting;
  link_.failure = LinkFailure::None;
  rebuild();
  engine::Ref<Overlay> self(this);
  hooks_.requestLinkCode([self, generation](LinkCodeAnswer answer) {
    if (!self->open() || self->generation_ != generation) return;
    DeviceLink& link = self->link_;
    link.failure = answer.failure;
    if (answer.failure == LinkFailure::None && !answer.code.empty()) {
      link.mode = DeviceLink::Mode::Shown;
      link.code = answer.code;
      link.validSeconds = answer.validSeconds;
      link.secondsLeft = answer.validSeconds;
    } else {
      link.mode = DeviceLink::Mode::CodeFailed;
      if (link.failure == LinkFailure::None) link.failure = LinkFailure::Refused;
    }
    self->rebuild();
  });
}

void Overlay::submitCode(const std::string& code) {
  if (link_.mode == DeviceLink::Mode::Redeeming) return;
  link_.typed = canonicalLinkCode(code);
  if (int(link_.typed.size()) != kLinkCodeLength) {
    link_.failure = LinkFailure::UnknownCode;
    rebuild();
    return;
  }
  const int generation = ++generation_;
  link_.mode = DeviceLink::Mode::Redeeming;
  link_.failure = LinkFailure::None;
  rebuild();
  engine::Ref<Overlay> self(this);
  hooks_.redeemLinkCode(link_.typed, [self, generation](LinkFailure failure) {
    if (!self->open() || self->generation_ != generation) return;
    self->link_.failure = failure;
    self->link_.mode = failure == LinkFailure::None ? DeviceLink::Mode::Linked : DeviceLink::Mode::Entering;
    self->rebuild();
  });
}

void Overlay::tick(float dt) {
  if (link_.mode != DeviceLink::Mode::Shown || link_.secondsLeft <= 0) return;
  const std::string before = countdownLine(link_.secondsLeft);
  link_.secondsLeft = std::max(0.0, link_.secondsLeft - double(dt));
  if (page_ != Page::Device) return;
  if (link_.secondsLeft <= 0) {
    rebuild();  // the code goes, "Show a new code" comes
  } else if (device_.countdown && countdownLine(link_.secondsLeft) != before) {
    device_.countdown->setString(countdownLine(link_.secondsLeft));
  }
}

// A gamepad has no letters: while the code box edits, up and down turn its last character
// through the letters a code may hold, right adds a character and left takes one away.
bool Overlay::pickCodeCharacter(engine::KeyCode key) {
  const std::string alphabet = kLinkCodeAlphabet;
  const std::size_t n = alphabet.size();
  std::string code = link_.typed;
  switch (key) {
    case engine::KeyCode::UpArrow:
    case engine::KeyCode::DownArrow: {
      const bool up = key == engine::KeyCode::UpArrow;
      const std::size_t at = code.empty() ? std::string::npos : alphabet.find(code.back());
      const char next = at == std::string::npos ? alphabet[up ? 0 : n - 1] : alphabet[(at + (up ? 1 : n - 1)) % n];
      if (code.empty()) code += next;
      else code.back() = next;
      break;
    }
    case engine::KeyCode::RightArrow:
      if (int(code.size()) < kLinkCodeLength) code += alphabet[0];
      break;
    case engine::KeyCode::LeftArrow:
      if (!code.empty()) code.pop_back();
      break;
    default:
      return false;
  }
  link_.typed = code;
  device_.codeBox->setText(code);
  return true;
}

CardButton* Overlay::buttonAt(engine::Vec2 world) const {
  if (!content_) return nullptr;
  std::vector<CardButton*> buttons;
  collectButtons(content_, buttons);
  for (CardButton* b : buttons)
    if (b->hitTest(world)) return b;
  return nullptr;
}

void present(engine::Ref<Overlay> overlay, const ServicesOverlayContent* content) {
  auto* director = engine::Director::getInstance();
  engine::Scene* scene = director->getRunningScene();
  if (!scene) return;
  closeServicesOverlay();
  if (content) overlay->setContent(*content);
  Overlay* node = scene->addChild(overlay);
  node->load();
  node->newFocusPage();
}

}  // namespace

void showLeaderboardsOverlay(const ServicesOverlayHooks& hooks) {
  present(engine::create<Overlay>(hooks, Page::Leaderboards), nullptr);
}

void showAchievementsOverlay(const ServicesOverlayHooks& hooks) {
  present(engine::create<Overlay>(hooks, Page::Achievements), nullptr);
}

void showServicesOverlay(const ServicesOverlayContent& content) {
  present(engine::create<Overlay>(ServicesOverlayHooks{}, Page::Leaderboards), &content);
}

bool servicesOverlayOpen() { return openOverlay() != nullptr; }

void closeServicesOverlay() {
  if (Overlay* o = openOverlay()) o->close();
}

std::vector<std::string> servicesOverlayTexts() {
  std::vector<std::string> out;
  if (Overlay* o = openOverlay(); o && o->content()) collectTexts(o->content(), out);
  return out;
}

engine::Node* servicesOverlayButton(const std::string& caption) {
  Overlay* o = openOverlay();
  if (!o || !o->content()) return nullptr;
  std::vector<CardButton*> buttons;
  collectButtons(o->content(), buttons);
  for (CardButton* b : buttons)
    if (b->caption() == caption) return b;
  return nullptr;
}

engine::ui::EditBox* servicesOverlayCodeBox() {
  Overlay* o = openOverlay();
  return o ? o->codeBox() : nullptr;
}

}  // namespace platform
