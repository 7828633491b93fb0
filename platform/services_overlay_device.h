// "Play on another device", the overlay's third page: show a link code here (large, spaced, with
// how long it stays valid and a countdown) or enter one that another device shows (the engine's
// text box, six letters or digits, any case). The overlay keeps the state and runs the actions;
// this builds the page for a state and says what each failure means in one sentence.
#pragma once
#include <functional>
#include <string>

#include "platform/services_overlay.h"
#include "platform/services_overlay_widgets.h"

namespace engine::ui {
class EditBox;
}  // namespace engine::ui

namespace platform::overlay {

struct DeviceLink {
  enum class Mode {
    Choose,      // the two buttons and what they do
    Requesting,  // a code asked for
    Shown,       // the code and its countdown (expired when secondsLeft reaches 0)
    CodeFailed,
    Entering,    // the text box (again after a failure, with the failure's sentence)
    Redeeming,
    Linked,
  };
  Mode mode = Mode::Choose;
  std::string code;
  int validSeconds = 0;
  double secondsLeft = 0;
  LinkFailure failure = LinkFailure::None;  // of the last request or redemption
  std::string typed;                        // kept while the page is built again
};

struct DeviceActions {
  std::function<void()> showCode, enterCode, back, close;
  std::function<void(const std::string& code)> submit;
};

// What the overlay updates without building the page again.
struct DevicePage {
  engine::Label* countdown = nullptr;
  engine::ui::EditBox* codeBox = nullptr;
  std::vector<engine::Node*> focusOrder;  // the cursor's targets, the first where it starts
};

DevicePage buildDevicePage(Column& column, DeviceLink& link, const DeviceActions& actions);
// "9:58 left", or that the code has expired.
std::string countdownLine(double secondsLeft);
// One sentence per failure: of asking for a code, or of using one.
std::string codeFailureSentence(LinkFailure failure);
std::string redeemFailureSentence(LinkFailure failure);

}  // namespace platform::overlay
