// The feedback dialog over the main menu: a star rating, a comment box for ratings below five, and
// the post of the form. Sending closes the dialog with a short thanks on the menu. The answer may
// come after the dialog (or the whole menu) is gone: it then still opens the rating page for a good
// rating and writes its outcome on whatever dialog is open. What was sent stays in the settings
// until it has arrived: a failed send says so on the menu, and the next dialog opens with that
// rating and text for another try.
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/prefs.h"
#include "core/texts.h"
#include "core/switches.h"
#include "core/texts.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/audio/audio.h"
#include "engine/base/base64.h"
#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/net/http.h"
#include "engine/io/kv_store.h"
#include "engine/ui/ui_edit_box.h"
#include "menu/feedback_form.h"
#include "menu/main_menu.h"
#include "services/analytics.h"
#include "services/app_activity_proxy.h"

using namespace engine;

namespace {

constexpr const char* kFont = "fonts/Roboto-Regular.ttf";
constexpr const char* kPlaceholder =
    textKey("Please describe your problem or wishes\nand optionally leave your contacts\ndetails for communication");

// The menu on screen, for answers that arrive after the menu that asked was replaced.
MainMenu* gLiveMenu = nullptr;

// The settings keys of a rating and text sent but not known to have arrived.
constexpr const char* kDraftRatingKey = "feedbackDraftRating";
constexpr const char* kDraftTextKey = "feedbackDraftText";

void keepDraft(int rating, const std::string& text) {
  KeyValueStore& kv = KeyValueStore::instance();
  kv.setInteger(kDraftRatingKey, rating);
  kv.setData(kDraftTextKey, text.data(), text.size());
  kv.flush();
}

void dropDraft() {
  KeyValueStore& kv = KeyValueStore::instance();
  if (!kv.hasKey(kDraftRatingKey) && !kv.hasKey(kDraftTextKey)) return;
  kv.removeKey(kDraftRatingKey);
  kv.removeKey(kDraftTextKey);
  kv.flush();
}

constexpr const char* kNoteName = "feedback note";
constexpr float kThanksSeconds = 2.5f, kFailedSeconds = 4;

// A line on a dark band over the menu (above any dialog) that fades after a while; a newer line
// takes the place of the one showing.
void showNote(MainMenu& menu, std::string_view text, float seconds) {
  if (Node* old = menu.getChildByName(kNoteName)) old->removeFromParent();
  Ref<Label> label = Label::createWithTTF(std::string(text), kFont, 20, Size(), TextHAlignment::Center);
  label->setTextColor(Color4B::WHITE);
  const float room = menu.visibleW - 40, width = label->getContentSize().width;
  if (width > room && width > 0) label->setScale(room / width);
  const float bandHeight = label->getContentSize().height * label->getScaleY() + 24;
  Ref<LayerColor> band = LayerColor::create(Color4B(10, 24, 60, 215), menu.visibleW, bandHeight);
  band->setName(kNoteName);
  band->setPosition(0, menu.visibleH * 0.56f - bandHeight / 2);
  band->setCascadeOpacityEnabled(true);
  label->setPosition(menu.visibleW / 2, bandHeight / 2);
  band->addChild(label);
  band->runAction(Sequence::create(DelayTime::create(seconds), FadeOut::create(0.4f), RemoveSelf::create()));
  menu.addChild(band, 6000);
}

// FLUMO_FEEDBACK_URL, else the game service's server (FLUMO_SERVICES_URL), which answers the
// same form.
std::string feedbackEndpoint() {
  const char* host = std::getenv("FLUMO_FEEDBACK_URL");
  if (!host || !*host) host = std::getenv("FLUMO_SERVICES_URL");
  if (!host || !*host) return "";
  std::string url = host;
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url + kFeedbackPath;
}

void feedbackAnswered(int sentRating, const HttpResponse& response) {
  if (sentRating > 3) AppActivityProxy::RateApp();
  const bool arrived = response.statusCode == 200;
  if (arrived) dropDraft();
  if (!gLiveMenu) return;
  gLiveMenu->onHttpRequestCompleted(response);
  if (!arrived) showNote(*gLiveMenu, tr("Could not send.\nYour text is kept for another try."), kFailedSeconds);
}

// The hint's three lines at 16 points, or smaller where the box is short (squarer screens leave
// it about three lines high), so that the hint stays inside the box. The box keeps 12 points of
// padding at its top and bottom.
float placeholderFontSize(float boxHeight) {
  constexpr float kSize = 16, kPadding = 12;
  const float room = boxHeight - 2 * kPadding;
  const float needed = Label::createWithTTF(std::string(tr(kPlaceholder)), kFont, kSize)->getContentSize().height;
  if (needed <= room || needed <= 0) return kSize;
  return std::max(8.0f, std::floor(kSize * room / needed));
}

void playClick() {
  if (isSound) Audio::play("sound.ogg/rotate.ogg", false, 1.0f);
}

}  // namespace

void MainMenu::rememberLiveMenu() { gLiveMenu = this; }

// Clears the pointer only if it still points to this menu. When a newer menu has already
// registered itself, the old one must not wipe that entry, or late answers would find no dialog to
// write on.
void MainMenu::forgetFeedbackAnswers() {
  if (gLiveMenu == this) gLiveMenu = nullptr;
}

const std::string& MainMenu::sendLabelText() const {
  // The result is a reference, so the text for "no dialog" has to outlive the call.
  static const std::string kNone;
  return sendLabel ? sendLabel->getString() : kNone;
}

void MainMenu::showFeedback() {
  if (feedbackLayer) return;
  rating = 0;  // a new dialog starts with no stars (or with those of a send that did not arrive)
  const float w = visibleW, h = visibleH;
  EventDispatcher* events = Director::getInstance()->getEventDispatcher();
  events->pauseEventListenersForTarget(this, true);

  Ref<Layer> layer = Layer::create();
  feedbackLayer = addChild(layer, 5000);

  Ref<DrawNode> lower = DrawNode::create();
  lower->setLineWidth(2);
  lower->drawSolidRect(Vec2(0, 0), Vec2(w, 144), Color4F(1, 1, 1, 0.9f));
  lower->setPosition(0, h / 2 - 72);
  lowerBand = feedbackLayer->addChild(lower);

  Ref<DrawNode> upper = DrawNode::create();
  upper->setLineWidth(2);
  upper->drawSolidRect(Vec2(0, 0), Vec2(w, h / 2 - 144), Color4F(1, 1, 1, 0.9f));
  upper->setAnchorPoint(Vec2(0, 0));
  upper->setPosition(0, h / 2);
  upper->setVisible(false);
  upperBand = feedbackLayer->addChild(upper);

  Ref<Label> question = Label::createWithSystemFont(std::string(tr("Do you like this game?")), kFont, 24, Size(),
                                                    TextHAlignment::Center, TextVAlignment::Top);
  question->setTextColor(Color4B::BLACK);
  question->setPosition(w / 2, h / 2 + 36);
  feedbackLayer->addChild(question);

  for (int i = 0; i < 5; ++i) {
    const Vec2 at(w / 2 - 144 + 72 * float(i), h / 2 - 18);
    Ref<GameButton> star = GameButton::create("star_off.png", "star_on.png");
    star->setPosition(at);
    star->setHandler([this, i](GameButton*, ButtonPhase phase) {
      if (phase == ButtonPhase::Ended) starTapped(i);
    });
    feedbackLayer->addChild(star);
    ratingStars[i] = Sprite::create("star_on.png");
    ratingStars[i]->setPosition(at);
    ratingStars[i]->setScale(0);
    feedbackLayer->addChild(ratingStars[i]);
  }

  Ref<GameButton> send = GameButton::create("btnunlock.png", "btnunlock.png");
  send->setHandler([this](GameButton*, ButtonPhase phase) {
    if (phase == ButtonPhase::Ended) feedbackRate();
  });
  send->setPosition(w / 2, h / 2 - 72);
  send->setCascadeOpacityEnabled(true);
  sendButton = feedbackLayer->addChild(send);
  const Size bs = sendButton->getContentSize();

  Ref<ui::EditBox> box = ui::EditBox::create(Size(w - 36, h / 2 - 108 - 1.5f * bs.height), "unlock_bg.png");
  box->setPosition(w / 2, 0.75f * h - 54);
  box->setFontSize(16);
  box->setPlaceholderFontSize(placeholderFontSize(box->getContentSize().height));
  box->setPlaceHolder(std::string(tr(kPlaceholder)));
  // The box is dark blue: light text reads on it.
  box->setFontColor(Color3B::WHITE);
  box->setPlaceholderFontColor(Color3B(190, 200, 225));
  box->setReturnType(ui::EditBox::KeyboardReturnType::Send);
  box->setInputMode(ui::EditBox::InputMode::Any);
  box->setMaxLength(255);
  box->setVisible(false);
  textBox = feedbackLayer->addChild(box);

  Ref<Label> label = Label::createWithTTF("", kFont, 22);
  label->setTextColor(Color4B::WHITE);
  label->setPosition(bs.width / 2, bs.height / 1.7f);
  sendLabel = sendButton->addChild(label);
  sendButton->setScale(0);
  sendButton->setVisible(false);

  Ref<EventListenerTouchOneByOne> close = EventListenerTouchOneByOne::create();
  close->onTouchBegan = [this](Touch* t, Event* e) { return fbClose(t, e); };
  events->addEventListenerWithSceneGraphPriority(close, feedbackLayer);

  // Keys and gamepads have no touch beside the dialog: the back key ends the typing first, then
  // closes the dialog as that touch does.
  Ref<EventListenerKeyboard> keys = EventListenerKeyboard::create();
  keys->onKeyReleased = [this](KeyCode key, Event* e) {
    if (key != KeyCode::Back || !feedbackLayer) return;
    e->stopPropagation();
    if (textBox && textBox->isEditing()) {
      textBox->closeKeyboard();
      return;
    }
    playClick();
    removeFeedback();
  };
  events->addEventListenerWithSceneGraphPriority(keys, feedbackLayer);

  // A send that has not arrived left its rating and text for another try.
  const KeyValueStore& kv = KeyValueStore::instance();
  const int kept = kv.getInteger(kDraftRatingKey, 0);
  if (kept >= 1 && kept <= 5) {
    starTapped(kept - 1);
    const Bytes text = kv.getData(kDraftTextKey, {});
    if (textBox->isVisible()) textBox->setText(std::string(text.begin(), text.end()));
  }
}

void MainMenu::starTapped(int i) {
  if (!feedbackLayer) return;
  const float w = visibleW, h = visibleH;
  for (int j = 0; j <= i; ++j) {
    ratingStars[j]->stopAllActions();
    ratingStars[j]->runAction(Sequence::create(DelayTime::create(0.1f * float(j)), ScaleTo::create(0.5f, 1)));
  }
  for (int k = 4; k > i; --k) {
    ratingStars[k]->stopAllActions();
    ratingStars[k]->runAction(Sequence::create(DelayTime::create(0.1f * float(k)), ScaleTo::create(0.5f, 0)));
  }
  rating = std::uint8_t(i + 1);

  if (rating == 5) {
    sendLabel->setString(std::string(tr("Rate!")));
    if (!sendButton->isVisible()) {
      sendButton->setVisible(true);
      sendButton->runAction(EaseElasticOut::create(ScaleTo::create(1, 1), 0.3f));
    }
    return;
  }
  sendLabel->setString(std::string(rating == 4 ? tr("Send & Rate") : tr("Send")));
  if (textBox->isVisible()) return;

  for (Node* child : std::vector<Node*>(feedbackLayer->getChildren())) {
    if (child == sendButton || !child->isVisible()) continue;
    child->runAction(MoveBy::create(0.5f, Vec2(0, h / 2 - 72)));
  }
  for (Node* n : {static_cast<Node*>(textBox), static_cast<Node*>(upperBand)}) {
    n->setOpacity(0);
    n->setVisible(true);
    n->runAction(FadeIn::create(1));
  }
  if (sendButton->isVisible()) sendButton->runAction(ScaleTo::create(0.25f, 0));
  GameButton* send = sendButton;
  sendButton->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([send, w, h] {
                                           send->setPosition(w / 2, h / 2);
                                           send->setVisible(true);
                                         }),
                                         EaseElasticOut::create(ScaleTo::create(1, 1), 0.3f)));
}

std::string MainMenu::feedbackForm(const std::string* comment) const {
  const Size frame = Director::getInstance()->getFrameSize();
  FeedbackLevel level;
  if (prefsCrypted) {
    level = {prefsCrypted->currentPack, prefsCrypted->currentSystem, prefsCrypted->currentLevel};
  } else {
    KeyValueStore& kv = KeyValueStore::instance();
    level = {kv.getInteger("currentPack", 0), kv.getInteger("currentSystem", 0), kv.getInteger("currentLevel", 0)};
  }
  std::optional<std::string> encoded;
  // A null comment leaves `encoded` without a value, while an empty comment is still encoded and
  // passed on; buildFeedbackForm can tell the two apart.
  if (comment) encoded = base64Encode(*comment);
  return buildFeedbackForm(kFeedbackVersion, rating, int(frame.width), int(frame.height), level, encoded);
}

void MainMenu::feedbackRate() {
  if (!feedbackLayer) return;
  playClick();
  if (rating != 0) {
    fbRateApp(rating);
    sendLabel->setString(std::string(tr("Sending...")));
    const std::string comment = textBox ? textBox->getText() : std::string();
    const std::string body = feedbackForm(textBox ? &comment : nullptr);
    const int sent = rating;
    keepDraft(rating, comment);
    const std::string url = feedbackEndpoint();
    if (url.empty()) {
      // No endpoint configured: nothing is sent, and the answer is a failure like any other.
      Director::getInstance()->runOnMainThread([sent] { feedbackAnswered(sent, HttpResponse{}); });
    } else {
      HttpRequest request;
      request.method = HttpRequest::Method::Post;
      request.url = url;
      request.headers = {kFeedbackContentType};
      request.body = body;
      HttpClient::getInstance().send(std::move(request),
                                     [sent](const HttpResponse& r) { feedbackAnswered(sent, r); });
    }
    removeFeedback();
    showNote(*this, tr("Thank you!"), kThanksSeconds);
    return;
  }
  removeFeedback();
}

bool MainMenu::fbClose(Touch*, Event*) {
  playClick();
  removeFeedback();
  return true;
}

// Clears the pointers at once, although the layer fades for another half second. A new dialog can
// therefore open during the fade, and late calls do not touch the old one.
void MainMenu::removeFeedback() {
  EventDispatcher* events = Director::getInstance()->getEventDispatcher();
  if (feedbackLayer) {
    // Without this, the fading dialog would still react to taps and the back key.
    events->removeEventListenersForTarget(feedbackLayer, true);
    // Lets the fade of the layer reach its children.
    feedbackLayer->setCascadeOpacityEnabled(true);
    feedbackLayer->runAction(Sequence::create(FadeOut::create(0.5f), RemoveSelf::create()));
    feedbackLayer = nullptr;
    lowerBand = upperBand = nullptr;
    sendButton = nullptr;
    sendLabel = nullptr;
    textBox = nullptr;
    for (auto& star : ratingStars) star.reset();
  }
  events->resumeEventListenersForTarget(this, true);
}

Label* MainMenu::feedbackNote() const {
  Node* band = getChildByName(kNoteName);
  return band && !band->getChildren().empty() ? dynamic_cast<Label*>(band->getChildren().front()) : nullptr;
}

void MainMenu::onHttpRequestCompleted(const HttpResponse& response) {
  if (!feedbackLayer || !sendLabel) return;
  sendLabel->setString(std::string(response.statusCode == 200 ? tr("Success") : tr("Close")));
}
