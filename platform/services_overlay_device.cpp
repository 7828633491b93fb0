// The page of "Play on another device": the two choices as buttons, under them what the chosen
// one shows now, and Back and Close at the foot.
#include "platform/services_overlay_device.h"

#include <cmath>

#include "core/texts.h"
#include "engine/ui/ui_edit_box.h"
#include "platform/services_overlay_rows.h"

namespace platform::overlay {
namespace {

using Mode = DeviceLink::Mode;
using Style = CardButton::Style;

const engine::Color4F kSlotFill(0.10f, 0.15f, 0.30f, 1);
const engine::Color4F kSlotRim(0.55f, 0.75f, 1.0f, 1);

// The code in six slots, three and three, each letter large.
void codeSlots(Column& column, const std::string& code) {
  constexpr float kSlotW = 38, kSlotH = 50, kStep = 44, kMiddleGap = 14;
  engine::Node* row = column.block(kSlotH);
  auto slots = engine::DrawNode::create();
  const float total = kStep * float(code.size()) - (kStep - kSlotW) + (code.size() > 3 ? kMiddleGap : 0);
  float x = (column.width() - total) / 2;
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (i == 3) x += kMiddleGap;
    drawRoundedBox(slots.get(), engine::Rect(x, 0, kSlotW, kSlotH), 8, kSlotFill, kSlotRim, 1.5f);
    auto letter = text(std::string(1, code[i]), 30, kTitleColour, true);
    letter->setAnchorPoint({0.5f, 0.5f});
    letter->setPosition(x + kSlotW / 2, kSlotH / 2);
    row->addChild(letter);
    x += kStep;
  }
  row->addChild(slots, -1);
}

}  // namespace

std::string countdownLine(double secondsLeft) {
  if (secondsLeft <= 0) return std::string(tr("This code has expired."));
  // A whole second left reads as that second, not the next one up.
  return fillText(tr("{0} left"), countdownText(int(std::ceil(secondsLeft - 1e-6))));
}

std::string codeFailureSentence(LinkFailure failure) {
  switch (failure) {
    case LinkFailure::NoConnection:
      return std::string(tr("No connection: a code cannot be made right now."));
    default:
      return std::string(tr("The service gave no code: please try again later."));
  }
}

std::string redeemFailureSentence(LinkFailure failure) {
  switch (failure) {
    case LinkFailure::UnknownCode:
      return std::string(tr("This code is unknown or was used already."));
    case LinkFailure::ExpiredCode:
      return std::string(tr("This code has expired: show a new one on the other device."));
    case LinkFailure::NoConnection:
      return std::string(tr("No connection: the code cannot be checked right now."));
    default:
      return std::string(tr("The code was not accepted: please try again in a minute."));
  }
}

DevicePage buildDevicePage(Column& column, DeviceLink& link, const DeviceActions& actions) {
  DevicePage page;
  const float w = column.width();
  column.line(std::string(tr("Play on another device")), 22, kTitleColour, true);
  column.space(6);
  column.line(std::string(tr("Your houses and coins can follow you to a phone, a tablet or a browser.")), 14, kDimColour);
  column.space(14);

  const bool showing = link.mode == Mode::Requesting || link.mode == Mode::Shown || link.mode == Mode::CodeFailed;
  const bool entering = link.mode == Mode::Entering || link.mode == Mode::Redeeming;
  const bool expired = link.mode == Mode::Shown && link.secondsLeft <= 0;
  const std::string showCaption = expired || link.mode == Mode::CodeFailed ? std::string(tr("Show a new code")) : std::string(tr("Show a code"));
  auto choices = column.buttons({{showCaption, showing ? Style::Main : Style::Plain, actions.showCode},
                                 {std::string(tr("Enter a code")), entering ? Style::Main : Style::Plain, actions.enterCode}});
  column.space(16);

  switch (link.mode) {
    case Mode::Choose:
      column.line(std::string(tr("Show a code here and type it there, or type here the code another device shows.")), 15,
                  kTextColour);
      break;
    case Mode::Requesting:
      column.line(std::string(tr("Asking for a code...")), 15, kDimColour);
      break;
    case Mode::Shown: {
      if (!expired) {
        codeSlots(column, link.code);
        column.space(10);
        const int minutes = std::max(1, int(std::lround(link.validSeconds / 60.0)));
        column.line(minutes == 1 ? std::string(tr("Enter this code on the other device.\nIt is valid for 1 minute."))
                                 : fillText(tr("Enter this code on the other device.\nIt is valid for {0} minutes."), minutes),
                    15, kTextColour);
        column.space(4);
      }
      page.countdown = column.line(countdownLine(link.secondsLeft), 17, expired ? kBadColour : kGoodColour, true);
      break;
    }
    case Mode::CodeFailed:
      column.line(codeFailureSentence(link.failure), 15, kBadColour);
      break;
    case Mode::Entering:
    case Mode::Redeeming: {
      constexpr float kBoxH = 48, kLinkW = 96, kGap = 10;
      engine::Node* row = column.block(kBoxH);
      auto box = engine::ui::EditBox::create({w - kLinkW - kGap, kBoxH}, "unlock_bg.png");
      box->setAnchorPoint({0, 0});
      box->setFontSize(26);
      box->setFontColor(engine::Color3B::WHITE);
      box->setPlaceholderFontSize(16);
      box->setPlaceholderFontColor(engine::Color3B(150, 170, 200));
      box->setPlaceHolder(std::string(tr("Six letters or digits")));
      box->setMaxLength(kLinkCodeLength);
      box->setInputMode(engine::ui::EditBox::InputMode::SingleLine);
      box->setReturnType(engine::ui::EditBox::KeyboardReturnType::Go);
      box->setText(link.typed);
      box->onTextChanged = [&link](engine::ui::EditBox* b, const std::string& s) {
        link.typed = canonicalLinkCode(s);
        if (link.typed != s) b->setText(link.typed);
      };
      auto submit = actions.submit;
      box->onReturn = [submit](engine::ui::EditBox*, const std::string& s) { submit(canonicalLinkCode(s)); };
      page.codeBox = row->addChild(box);
      auto linkButton = CardButton::create(std::string(tr("Link##code")), {kLinkW, 40}, Style::Main,
                                           [&link, submit] { submit(link.typed); });
      linkButton->setPosition(w - kLinkW, (kBoxH - 40) / 2);
      engine::Node* linkNode = row->addChild(linkButton);
      column.space(10);
      if (link.mode == Mode::Redeeming) {
        column.line(std::string(tr("Checking the code...")), 15, kDimColour);
      } else if (link.failure != LinkFailure::None) {
        column.line(redeemFailureSentence(link.failure), 15, kBadColour);
      } else {
        column.line(std::string(tr("Type the code that the other device shows.")), 15, kTextColour);
        column.space(4);
        column.line(std::string(tr("Gamepad: up and down pick a letter, right adds one.")), 13, kDimColour);
      }
      page.focusOrder.push_back(page.codeBox);
      page.focusOrder.push_back(linkNode);
      break;
    }
    case Mode::Linked:
      column.line(std::string(tr("This device now plays as you: your progress arrives in a moment.")), 16, kGoodColour, true);
      break;
  }

  column.space(18);
  auto foot = column.buttons({{std::string(tr("Back")), Style::Plain, actions.back}, {std::string(tr("Close")), Style::Main, actions.close}});
  // The cursor starts where the page invites: the code box, else the first choice.
  if (page.focusOrder.empty()) page.focusOrder = {choices[0], choices[1]};
  else page.focusOrder.insert(page.focusOrder.end(), choices.begin(), choices.end());
  page.focusOrder.insert(page.focusOrder.end(), foot.begin(), foot.end());
  return page;
}

}  // namespace platform::overlay
