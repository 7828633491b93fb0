// What the director asks of the keyboard cursor: it hears keys before the scenes, hides at a
// touch and draws over the finished frame. The engine's one is ui/focus_ring.h, which the app
// shell and the test harness install; with none installed, keys go straight to the scenes.
#pragma once
#include "engine/base/types.h"
#include "engine/input/event.h"

namespace engine {

class Renderer;
class RenderDevice;

class KeyCursor {
 public:
  virtual ~KeyCursor() = default;
  // True when the cursor used the key (the scenes then do not hear it).
  virtual bool handleKey(KeyCode key, bool pressed) = 0;
  virtual void onTouch() = 0;
  virtual void draw(Renderer& renderer, RenderDevice& device, const AffineTransform& worldToPixels) = 0;
  // Forgets everything (the director's reset).
  virtual void reset() = 0;
};

}  // namespace engine
