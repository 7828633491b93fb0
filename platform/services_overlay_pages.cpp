// Leaderboards and achievements on the card. Each page is laid out at its largest size first;
// where a screen is short (4:3 tablets leave 480 points) it is laid out again with fewer board
// rows or smaller achievement rows until it fits.
#include "platform/services_overlay_pages.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/texts.h"
#include "platform/services_overlay_widgets.h"

namespace platform::overlay {
namespace {

using Style = CardButton::Style;

const engine::Color4F kMyRow(0.45f, 0.90f, 0.50f, 0.26f);
const engine::Color4F kBadgeOn(0.43f, 0.90f, 0.47f, 1);
const engine::Color4F kBadgeOff(0.55f, 0.62f, 0.72f, 1);
const engine::Color4F kTick(1, 1, 1, 1);

engine::Label* place(engine::Node* parent, engine::Ref<engine::Label> l, engine::Vec2 anchor, engine::Vec2 at) {
  l->setAnchorPoint(anchor);
  l->setPosition(at);
  return parent->addChild(l);
}

// Cuts a label's text with "..." until it is no wider than width.
void fitWidth(engine::Label* l, float width) {
  std::string s = l->getString();
  while (l->getContentSize().width > width && s.size() > 1) {
    s.pop_back();
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
    if (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0xC0) s.pop_back();
    l->setString(s + "...");
  }
}

void boardRow(engine::Node* row, const BoardRow& r, float width, float height, float font) {
  const float mid = height / 2;
  if (r.gap) {
    place(row, text(". . .", font, kDimColour), {0.5f, 0.5f}, {width / 2, mid});
    return;
  }
  const engine::Color4B colour = r.me ? kTitleColour : kTextColour;
  if (r.me) {
    auto bar = engine::DrawNode::create();
    drawRoundedBox(bar.get(), engine::Rect(-6, 1, width + 12, height - 2), 7, kMyRow);
    row->addChild(bar, -1);
  }
  constexpr float kRankW = 34, kNameX = 44;
  place(row, text(r.rank, font, r.me ? kGoodColour : kDimColour, r.me), {1, 0.5f}, {kRankW, mid});
  engine::Label* value =
      place(row, text(r.value, font, r.value == "-" ? kDimColour : (r.me ? kGoodColour : colour), true), {1, 0.5f},
            {width - 2, mid});
  engine::Label* name = place(row, text(r.name, font, colour, r.me), {0, 0.5f}, {kNameX, mid});
  fitWidth(name, width - kNameX - value->getContentSize().width - 14);
}

void badge(engine::DrawNode* d, engine::Vec2 c, float r, bool on) {
  if (on) {
    d->drawSolidCircle(c, r, 0, 20, kBadgeOn);
    d->drawSegment({c.x - r * 0.45f, c.y}, {c.x - r * 0.1f, c.y - r * 0.4f}, r * 0.13f, kTick);
    d->drawSegment({c.x - r * 0.1f, c.y - r * 0.4f}, {c.x + r * 0.5f, c.y + r * 0.4f}, r * 0.13f, kTick);
  } else {
    d->drawCircle(c, r, 0, 20, false, kBadgeOff);
  }
}

// The foot of both pages: the way to another device (or why there is none), then Close.
void foot(Column& column, const PageActions& actions, std::vector<engine::Node*>& focus) {
  column.space(6);
  engine::Node* device = nullptr;
  if (actions.anotherDevice) {
    device = column.buttons({{std::string(tr("Play on another device")), Style::Plain, actions.anotherDevice}})[0];
  } else {
    column.line(std::string(tr("Another device needs the online service.")), 14, kDimColour);
  }
  column.space(12);
  // Close comes first for the cursor: Enter at once closes the card, as a tap outside does.
  focus.insert(focus.begin(), column.buttons({{std::string(tr("Close")), Style::Main, actions.close}}, 150)[0]);
  if (device) focus.push_back(device);
}

BuiltPage leaderboards(const PageData& data, const PageActions& actions, float width, int room, float step) {
  BuiltPage page;
  page.node = engine::Node::create();
  Column column(page.node.get(), width);
  column.line(std::string(tr("Leaderboards")), 24, kTitleColour, true);
  column.space(10);
  const bool allFailed = !data.boards.empty() && std::all_of(data.boards.begin(), data.boards.end(),
                                                             [](const BoardState& b) { return b.failed; });
  const float font = step * 0.7f;
  if (allFailed) {
    column.line(std::string(tr("The leaderboards cannot be reached right now.")), 14, kBadColour);
    column.space(12);
    if (actions.retry) page.focusOrder.push_back(column.buttons({{std::string(tr("Try again")), Style::Plain, actions.retry}}, 160)[0]);
  } else {
    for (const BoardState& b : data.boards) {
      column.line(std::string(tr(b.title)), 16, kHeadingColour, true, false);
      column.space(4);
      if (b.loading) {
        column.line(std::string(tr("Loading...")), font, kDimColour, false, false);
      } else if (b.failed) {
        column.line(std::string(tr("This board cannot be reached right now.")), font, kBadColour, false, false);
      } else {
        for (const BoardRow& r : boardRows(b.scores, room)) boardRow(column.block(step), r, width, step, font);
      }
      column.space(12);
    }
  }
  foot(column, actions, page.focusOrder);
  page.height = column.height();
  return page;
}

BuiltPage achievements(const PageData& data, const PageActions& actions, float width, float step) {
  BuiltPage page;
  page.node = engine::Node::create();
  Column column(page.node.get(), width);
  column.line(std::string(tr("Achievements")), 24, kTitleColour, true);
  std::vector<std::pair<std::string, bool>> rows = data.fixedAchievements;
  if (!data.achievementsFixed)
    for (const auto& d : achievementDefinitions())
      rows.emplace_back(d.title, std::find(data.unlocked.begin(), data.unlocked.end(), d.id) != data.unlocked.end());
  const bool ready = data.achievementsFixed || (!data.achievementsLoading && !data.achievementsFailed);
  if (ready) {
    const auto n = std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r.second; });
    column.space(2);
    column.line(fillText(tr("{0} of {1} unlocked"), n, rows.size()), 14, kDimColour);
  }
  column.space(10);
  if (!ready) {
    if (data.achievementsFailed) {
      column.line(std::string(tr("The achievements cannot be reached right now.")), 14, kBadColour);
      column.space(12);
      if (actions.retry)
        page.focusOrder.push_back(column.buttons({{std::string(tr("Try again")), Style::Plain, actions.retry}}, 160)[0]);
    } else {
      column.line(std::string(tr("Loading...")), 15, kDimColour);
    }
    column.space(10);
  } else {
    const float font = std::min(17.f, step * 0.68f);
    for (const auto& [title, on] : rows) {
      engine::Node* row = column.block(step);
      engine::Label* l = place(row, text(std::string(tr(title)), font, on ? kTitleColour : kTextColour), {0, 0.5f}, {0, step / 2});
      const float r = font * 0.45f;
      fitWidth(l, width - 2 * r - 12);
      auto d = engine::DrawNode::create();
      badge(d.get(), {width - r - 1, step / 2}, r, on);
      row->addChild(d);
    }
    column.space(8);
  }
  foot(column, actions, page.focusOrder);
  page.height = column.height();
  return page;
}

}  // namespace

std::vector<BoardState> initialBoards() {
  std::vector<BoardState> boards;
  for (const auto& d : leaderboardDefinitions()) boards.push_back({d.id, d.title, true, false, {}});
  return boards;
}

PageData pageDataOf(const ServicesOverlayContent& content) {
  PageData data;
  const bool achievementList = std::any_of(content.rows.begin(), content.rows.end(), [](const auto& r) {
    return r.second == "unlocked" || r.second == "locked";
  });
  if (achievementList) {
    data.achievementsFixed = true;
    for (const auto& [title, value] : content.rows) data.fixedAchievements.emplace_back(title, value == "unlocked");
    return data;
  }
  for (const auto& [title, value] : content.rows) {
    BoardState b{"", title, false, false, {}};
    long long v = 0;
    const char* end = value.data() + value.size();
    if (auto [p, ec] = std::from_chars(value.data(), end, v); ec == std::errc() && p == end)
      b.scores.me = BoardEntry{0, "me", "", v};
    data.boards.push_back(std::move(b));
  }
  return data;
}

BuiltPage buildFittingPage(Page page, const PageData& data, const PageActions& actions, float width,
                           float maxHeight) {
  BuiltPage built;
  if (page == Page::Achievements) {
    for (float step : {26.f, 24.f, 22.f, 21.f, 20.f, 19.f, 18.f, 17.f, 16.f}) {
      built = achievements(data, actions, width, step);
      if (built.height <= maxHeight) break;
    }
    return built;
  }
  const std::pair<int, float> sizes[] = {{11, 22}, {9, 22}, {8, 22}, {7, 22}, {7, 20}, {6, 20},
                                         {5, 20}, {5, 18}, {4, 18}, {3, 18}};
  for (const auto& [room, step] : sizes) {
    built = leaderboards(data, actions, width, room, step);
    if (built.height <= maxHeight) break;
  }
  return built;
}

}  // namespace platform::overlay
