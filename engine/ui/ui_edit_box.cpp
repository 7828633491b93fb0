// Text box editing: while editing, three listeners of fixed priority take the typed text, the
// editing keys and taps outside the box; they go when editing ends.
#include "engine/ui/ui_edit_box.h"

#include <algorithm>

#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"

namespace engine::ui {

int utf8Length(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string utf8Prefix(const std::string& s, int characters) {
  int n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (n == characters) return s.substr(0, i);
      ++n;
    }
  }
  return s;
}

Ref<EditBox> EditBox::create(Size size, const std::string& backgroundFile) {
  return create(size, Scale9Sprite::create(backgroundFile));
}

Ref<EditBox> EditBox::create(Size size, const Ref<Scale9Sprite>& background) {
  return engine::create<EditBox>(size, background);
}

bool EditBox::init() {
  if (!Widget::init()) return false;
  if (background_) addChild(background_, -1);
  textLabel_ = addChild(Label::createWithTTF("", font_, fontSize_));
  textLabel_->setTextColor(Color4B(255, 255, 255, 255));
  placeholderLabel_ = addChild(Label::createWithTTF("", font_, placeholderSize_));
  placeholderLabel_->setTextColor(Color4B(190, 196, 214, 255));
  setContentSize(size_);
  refresh();
  return true;
}

EditBox::~EditBox() {
  if (!editing_) return;
  // Normally onExit has ended editing; without it the listeners must not outlive the box.
  Director::getInstance()->setTextInputActive(false);
  for (Ref<EventListener>* l : {&textListener_, &keyListener_, &outsideListener_})
    if (*l && (*l)->isRegistered()) getEventDispatcher()->removeEventListener(l->get());
}

void EditBox::setContentSize(Size s) {
  Widget::setContentSize(s);
  size_ = s;
  layout();
}

void EditBox::layout() {
  const Size s = getContentSize();
  if (background_) {
    background_->setContentSize(s);
    background_->setPosition(s.width / 2, s.height / 2);
  }
  // A box of one line centres its text; a taller one starts at its top-left corner.
  const float pad = 12;
  const bool tall = s.height > 3 * std::max(fontSize_, placeholderSize_);
  for (Label* l : {textLabel_, placeholderLabel_}) {
    if (!l) continue;
    l->setAnchorPoint({0, tall ? 1.0f : 0.5f});
    l->setPosition(pad, tall ? s.height - pad : s.height / 2);
  }
}

void EditBox::refresh() {
  if (!textLabel_) return;
  const bool empty = text_.empty();
  placeholderLabel_->setString(placeholder_);
  placeholderLabel_->setVisible(empty && !editing_);
  // The text is one line; a tall box wraps it at its width. Whatever does not fit shows its end.
  const Size s = getContentSize();
  const float pad = 12;
  const bool tall = s.height > 3 * std::max(fontSize_, placeholderSize_);
  textLabel_->setDimensions(tall ? std::max(1.0f, s.width - 2 * pad) : 0, 0);
  std::string shown = text_ + (editing_ ? "|" : "");
  textLabel_->setString(shown);
  auto overflows = [&] {
    textLabel_->updateContent();
    const Size t = textLabel_->getContentSize();
    return tall ? t.height > s.height - 2 * pad : t.width > s.width - 2 * pad;
  };
  while (!shown.empty() && overflows()) {
    shown = shown.substr(utf8Prefix(shown, 1).size());
    textLabel_->setString(shown);
  }
  textLabel_->setVisible(!empty || editing_);
}

void EditBox::setText(const std::string& text) {
  text_ = maxLength_ > 0 ? utf8Prefix(text, maxLength_) : text;
  refresh();
}

void EditBox::setFontName(const std::string& font) {
  font_ = font;
  for (Label* l : {textLabel_, placeholderLabel_}) {
    TTFConfig c = l->getTTFConfig();
    c.fontFilePath = font;
    l->setTTFConfig(c);
  }
  refresh();
}

void EditBox::setFontSize(float size) {
  fontSize_ = size;
  TTFConfig c = textLabel_->getTTFConfig();
  c.fontSize = size;
  textLabel_->setTTFConfig(c);
  layout();
  refresh();
}

void EditBox::setFontColor(const Color3B& color) { textLabel_->setTextColor(Color4B(color, 255)); }

void EditBox::setPlaceHolder(const std::string& text) {
  placeholder_ = text;
  refresh();
}

void EditBox::setPlaceholderFontSize(float size) {
  placeholderSize_ = size;
  TTFConfig c = placeholderLabel_->getTTFConfig();
  c.fontSize = size;
  placeholderLabel_->setTTFConfig(c);
  layout();
}

void EditBox::setPlaceholderFontColor(const Color3B& color) { placeholderLabel_->setTextColor(Color4B(color, 255)); }

void EditBox::setMaxLength(int length) {
  maxLength_ = length;
  if (maxLength_ > 0 && utf8Length(text_) > maxLength_) setText(text_);
}

void EditBox::insertText(const std::string& utf8) {
  std::string add;
  for (char c : utf8)
    if (c != '\n' && c != '\r') add += c;  // one line only
  if (add.empty()) return;
  std::string next = text_ + add;
  if (maxLength_ > 0) next = utf8Prefix(next, maxLength_);
  if (next == text_) return;
  text_ = next;
  refresh();
  if (onTextChanged) onTextChanged(this, text_);
}

void EditBox::deleteBackward() {
  if (text_.empty()) return;
  std::size_t i = text_.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
  text_.erase(i);
  refresh();
  if (onTextChanged) onTextChanged(this, text_);
}

void EditBox::releaseUpEvent() { openKeyboard(); }

void EditBox::openKeyboard() {
  if (editing_) return;
  editing_ = true;
  Director* d = Director::getInstance();
  d->setTextInputActive(true);
  EventDispatcher* events = getEventDispatcher();

  auto text = EventListenerCustom::create(kTextInputEvent, [this](EventCustom* e) {
    if (auto* typed = static_cast<const std::string*>(e->getUserData())) insertText(*typed);
  });
  auto keys = EventListenerKeyboard::create();
  keys->onKeyPressed = [this](KeyCode key, Event* e) {
    if (key == KeyCode::Backspace) {
      deleteBackward();
      e->stopPropagation();
    }
  };
  keys->onKeyReleased = [this](KeyCode key, Event* e) {
    if (key == KeyCode::Enter) {
      e->stopPropagation();
      Ref<Node> keep(this);
      std::string sent = text_;
      closeKeyboard();
      if (onReturn) onReturn(this, sent);
    } else if (key == KeyCode::Backspace) {
      e->stopPropagation();
    }
  };
  auto outside = EventListenerTouchOneByOne::create();
  outside->onTouchBegan = [this](Touch* t, Event*) {
    if (!hitTestWorld(t->getLocation())) closeKeyboard();
    return false;
  };
  // Before every scene-graph listener, so the editing keys never reach the scene.
  events->addEventListenerWithFixedPriority(text, -100);
  events->addEventListenerWithFixedPriority(keys, -100);
  events->addEventListenerWithFixedPriority(outside, -100);
  textListener_ = text;
  keyListener_ = keys;
  outsideListener_ = outside;
  refresh();
  if (onEditingDidBegin) onEditingDidBegin(this);
}

void EditBox::closeKeyboard() {
  if (!editing_) return;
  editing_ = false;
  Director::getInstance()->setTextInputActive(false);
  EventDispatcher* events = getEventDispatcher();
  for (Ref<EventListener>* l : {&textListener_, &keyListener_, &outsideListener_}) {
    if (*l) events->removeEventListener(l->get());
    l->reset();
  }
  refresh();
  if (onEditingDidEnd) onEditingDidEnd(this);
}

void EditBox::onExit() {
  closeKeyboard();
  Widget::onExit();
}

}  // namespace engine::ui
