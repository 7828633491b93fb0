// The view the app shell chose, made when the director asks for one.
#include "engine/scene/view.h"

#include "engine/base/log.h"
#include "engine/render/render_device.h"

namespace engine {
namespace {

struct ViewChoice {
  bool chosen = false;
  bool headless = true;
  int width = 720, height = 1280;
  std::string renderer;
};
ViewChoice& viewChoice() {
  static ViewChoice c;
  return c;
}

}  // namespace

void setViewChoice(bool headless, int frameWidth, int frameHeight, const std::string& renderer) {
  viewChoice() = ViewChoice{true, headless, frameWidth, frameHeight, renderer};
}

std::unique_ptr<View> createChosenView(const std::string& title) {
  const ViewChoice& c = viewChoice();
  std::unique_ptr<View> view;
  if (c.chosen && !c.headless) {
    view = createWindowView(title, c.width, c.height, c.renderer);
    if (!view) FLUMO_LOGW("no window could be opened: drawing offscreen");
  }
  if (!view) view = createHeadlessView(c.width, c.height, c.renderer);
  if (view) {
    FLUMO_LOGI("FLUMO: renderer %s (%s)", view->device().name().c_str(), view->isHeadless() ? "headless" : "window");
  }
  return view;
}

}  // namespace engine
