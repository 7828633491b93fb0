// The app shell: options, the view the run asked for, and the frame loop.
#include "engine/app_shell.h"

#include "engine/view.h"

namespace engine {
namespace {
struct ViewChoice {
  bool chosen = false;
  bool headless = true;
  int width = 720, height = 1280;
};
ViewChoice& viewChoice() {
  static ViewChoice c;
  return c;
}
}  // namespace

void setViewChoice(bool headless, int frameWidth, int frameHeight) {
  viewChoice() = ViewChoice{true, headless, frameWidth, frameHeight};
}

std::unique_ptr<View> createChosenView(const std::string& title) {
  const ViewChoice& c = viewChoice();
  if (c.chosen && !c.headless) {
    if (auto v = createWindowView(title, c.width, c.height)) return v;
  }
  return createHeadlessView(c.width, c.height);
}

}  // namespace engine
