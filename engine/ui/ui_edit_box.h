// A single-line text box: a nine-slice background, the text (or a placeholder while empty),
// a maximum length in characters. On the desktop a tap on it starts editing: typed text
// (UTF-8) is appended, Backspace deletes the last character, Enter ends editing and reports
// the return key; a tap elsewhere ends editing.
#pragma once
#include <functional>
#include <string>

#include "engine/text/label.h"
#include "engine/ui/ui_scale9_sprite.h"
#include "engine/ui/ui_widget.h"

namespace engine::ui {

class EditBox : public Widget {
 public:
  enum class KeyboardReturnType { Default, Done, Send, Search, Go, Next };
  enum class InputMode { Any, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };

  static Ref<EditBox> create(Size size, const std::string& backgroundFile);
  static Ref<EditBox> create(Size size, const Ref<Scale9Sprite>& background);
  EditBox(Size size, Ref<Scale9Sprite> background) : size_(size), background_(std::move(background)) {}
  bool init() override;
  ~EditBox() override;

  void setText(const std::string& text);
  const std::string& getText() const { return text_; }
  void setFontName(const std::string& font);
  void setFontSize(float size);
  void setFontColor(const Color3B& color);
  void setPlaceHolder(const std::string& text);
  const std::string& getPlaceHolder() const { return placeholder_; }
  void setPlaceholderFontSize(float size);
  void setPlaceholderFontColor(const Color3B& color);
  // In characters (UTF-8 code points); longer input is cut. 0 or less: no limit.
  void setMaxLength(int length);
  int getMaxLength() const { return maxLength_; }
  void setReturnType(KeyboardReturnType type) { returnType_ = type; }
  KeyboardReturnType getReturnType() const { return returnType_; }
  void setInputMode(InputMode mode) { inputMode_ = mode; }
  InputMode getInputMode() const { return inputMode_; }
  void setContentSize(Size s) override;

  void openKeyboard();
  void closeKeyboard();
  bool isEditing() const { return editing_; }

  // Notifications; onReturn gets the text when Enter ends editing.
  std::function<void(EditBox*)> onEditingDidBegin;
  std::function<void(EditBox*, const std::string&)> onTextChanged;
  std::function<void(EditBox*)> onEditingDidEnd;
  std::function<void(EditBox*, const std::string&)> onReturn;

  // Feeds typed text as the desktop keyboard does (tests, scripts).
  void insertText(const std::string& utf8);
  void deleteBackward();

  Label* getTextLabel() const { return textLabel_; }
  Label* getPlaceholderLabel() const { return placeholderLabel_; }

 protected:
  void releaseUpEvent() override;
  void onExit() override;

 private:
  void refresh();
  void layout();
  Size size_;
  Ref<Scale9Sprite> background_;
  Label* textLabel_ = nullptr;
  Label* placeholderLabel_ = nullptr;
  std::string text_, placeholder_;
  std::string font_ = kDefaultFontFile;
  float fontSize_ = 16, placeholderSize_ = 16;
  int maxLength_ = 0;
  KeyboardReturnType returnType_ = KeyboardReturnType::Default;
  InputMode inputMode_ = InputMode::Any;
  bool editing_ = false;
  Ref<EventListener> keyListener_, textListener_, outsideListener_;
};

// Characters (UTF-8 code points) of a string, and its first n characters.
int utf8Length(const std::string& s);
std::string utf8Prefix(const std::string& s, int characters);

}  // namespace engine::ui
