// The director: one running scene, replaced through transitions; the frame clock, the design
// resolution and the services every node reaches (scheduler, event dispatcher, texture cache).
// Each update runs, in order: functions queued for the main thread, input, timers and actions,
// per-frame update handlers (then particle systems and physics by priority). Rendering is
// separate from updating.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/input/event.h"
#include "engine/render/frame_damage.h"
#include "engine/base/ref.h"
#include "engine/render/renderer.h"
#include "engine/scene/key_cursor.h"
#include "engine/base/types.h"

namespace engine {

class Scene;
class Scheduler;
class EventDispatcher;
class TextureCache;
class View;
class RenderDevice;
struct Image;

enum class ResolutionPolicy {
  FixedWidth,   // the design width maps onto the frame width; the visible height follows the frame
  FixedHeight,  // the same with the height
  ShowAll,      // the whole design area, letterboxed
};

class Director {
 public:
  static Director* getInstance();

  // --- View and resolution ---------------------------------------------------------------------
  // The view (a window or an offscreen frame); the app shell or the test harness sets it.
  View* getView() const { return view_.get(); }
  bool hasView() const { return view_ != nullptr; }
  void setView(std::unique_ptr<View> view);
  // Makes a view of the kind the app shell chose (window or headless) with this title; a
  // headless 720x1280 frame when no shell chose.
  void createView(const std::string& title);
  // The frame in pixels.
  Size getFrameSize() const;
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  Size getDesignResolutionSize() const { return design_; }
  // The design size adjusted by the policy (360 x frame height * 360 / frame width).
  Size getWinSize() const;
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  // Pixels of the frame per point.
  float getFrameScale() const;
  // Asset pixels per point (1 to 4); textures' point sizes are their pixels over this.
  void setContentScaleFactor(float f);
  float getContentScaleFactor() const { return contentScale_; }
  // Seconds per update (1/60).
  void setAnimationInterval(double seconds) { interval_ = seconds; }
  double getAnimationInterval() const { return interval_; }
  // A frame pixel (origin top-left, y down) to points (origin bottom-left, y up) and back.
  Vec2 convertToGL(Vec2 framePixel) const;
  Vec2 convertToUI(Vec2 point) const;

  // --- Scenes ------------------------------------------------------------------------------------
  // The first scene: entered at once, its transition-finished hook right after.
  void runWithScene(const Ref<Scene>& scene);
  // Switches at the start of the next update (a transition scene runs first). Asked for while a
  // transition runs, the replace is dropped.
  void replaceScene(const Ref<Scene>& scene);
  // The scene on screen (a transition while one runs).
  Scene* getRunningScene() const { return running_.get(); }
  bool isInTransition() const;
  // A replace was asked for and takes effect at the start of the next update.
  bool isSceneChangePending() const { return next_ != nullptr; }
  // Used by transitions when they finish.
  void finishTransition(const Ref<Scene>& incoming);

  // --- Main loop ---------------------------------------------------------------------------------
  // Timers, actions and update handlers stop; queued functions, input and drawing continue.
  void pause();
  void resume();
  bool isPaused() const { return paused_; }
  // The frame loop stops (background): no updates and no drawing until startAnimation.
  void stopAnimation();
  void startAnimation();
  bool isAnimating() const { return animating_; }
  // Ends the app after the current frame.
  void end();
  bool hasEnded() const { return ended_; }
  // Thread-safe: runs fn on the main thread at the start of a later update (in order).
  void runOnMainThread(std::function<void()> fn);

  // --- Services ----------------------------------------------------------------------------------
  Scheduler* getScheduler() const { return scheduler_.get(); }
  EventDispatcher* getEventDispatcher() const { return dispatcher_.get(); }
  TextureCache* getTextureCache() const { return textures_.get(); }
  // The view's device; makes a headless view first when there is none.
  RenderDevice& renderDevice();
  Renderer& renderer() { return renderer_; }
  // Set by a text box while it edits (Backspace then deletes instead of going back).
  void setTextInputActive(bool active) { textInput_ = active; }
  bool isTextInputActive() const { return textInput_; }

  // --- Frames (the app shell and the test harness drive these) -----------------------------------
  // One update of dt seconds (advances the fixed clock when it is fixed).
  void update(float dt);
  // Draws the running scene into the view's frame (not presented). Where the device keeps its
  // frame, only what changed since the last frame is drawn again (frame_damage.h).
  void render();
  // The next render() draws the whole frame (the device's pixels were lost or drawn over).
  void forgetFrame() { damage_.forget(); }
  // What the last render() drew again.
  const FrameDamage::Stats& lastRedraw() const { return damage_.lastStats(); }
  const FrameDamage& frameDamage() const { return damage_; }
  // render() + present on the view.
  void drawFrame();
  // Draws a scene with each of its cameras; screen (frame pixels to frame pixels) is applied on
  // top (transitions use it to slide or fold a whole scene).
  void renderScene(Scene* scene, const AffineTransform& screen);
  // Runs the functions queued for the main thread now (the shell calls this while the frame
  // loop is stopped, so that queued work is not held back).
  void runQueuedFunctions();
  // The last drawn frame as RGBA (renders first if nothing was drawn yet).
  bool readFrame(Image& out);
  bool saveScreenshot(const std::string& pngPath);
  std::uint64_t getTotalFrames() const { return frames_; }
  // Seconds of game time since start (sum of update dts).
  double getTotalTime() const { return totalTime_; }

  // --- Input (queued, delivered in the next update after the queued functions) -----------------
  // location in points of the visible area.
  void queueTouch(EventTouch::EventCode phase, int id, Vec2 location);
  void queueKey(KeyCode key, bool pressed);
  void queueTextInput(const std::string& text);
  // The window (or the browser's page) lost the input focus: handed to the running scene's
  // onFocusLost with the rest of that update's input (the backends queue it).
  void queueFocusLost();
  // Delivers queued input now (tests).
  void deliverInput();
  // Input queued and not yet delivered (a driver sees there what the platform brought this frame).
  std::size_t queuedInputCount() const { return input_.size(); }
  // Forgets the queued input (the input that wakes the game from a demo is not played).
  void dropQueuedInput() { input_.clear(); }
  struct InputEvent {
    enum class Kind { Touch, Key, Text, FocusLost } kind;
    EventTouch::EventCode phase;
    int id;
    Vec2 location;
    KeyCode key;
    bool pressed;
    std::string text;
  };
  // Sees every queued input as the update that delivers it starts (the session recorder);
  // update is getTotalFrames() of that update.
  using InputObserver = std::function<void(std::uint64_t update, const InputEvent& input)>;
  void setInputObserver(InputObserver observer) { inputObserver_ = std::move(observer); }
  // The keyboard and gamepad cursor (not owned; null for none): it hears keys before the
  // scenes, hides at touches and draws over the frame. It stays installed through reset().
  void setKeyCursor(KeyCursor* cursor) { cursor_ = cursor; }
  KeyCursor* keyCursor() const { return cursor_; }

  // Lifecycle hooks the app shell wires to the app delegate.
  std::function<void()> onEnterBackground;
  std::function<void()> onEnterForeground;

  // Drops the scene, the queues, every timer, action, listener and texture; keeps the view.
  // Tests call this between cases.
  void reset();
  // Run by reset() (and when the view changes) before the textures go: caches that hold
  // textures or nodes register here once. Hooks stay registered.
  void addResetHook(std::function<void()> hook);
  // reset() and also drops the view.
  void shutdown();

 private:
  Director();
  ~Director();
  void setNextScene();
  AffineTransform worldToFramePixels() const;

  std::unique_ptr<View> view_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<EventDispatcher> dispatcher_;
  std::unique_ptr<TextureCache> textures_;
  Renderer renderer_;
  FrameDamage damage_;
  Ref<Scene> running_;
  Ref<Scene> next_;
  Size design_{360, 640};
  ResolutionPolicy policy_ = ResolutionPolicy::FixedWidth;
  float contentScale_ = 1;
  double interval_ = 1.0 / 60;
  bool paused_ = false;
  bool animating_ = true;
  bool ended_ = false;
  bool textInput_ = false;
  bool drewOnce_ = false;
  std::uint64_t frames_ = 0;
  double totalTime_ = 0;
  std::mutex queueMutex_;
  std::vector<std::function<void()>> queue_;
  std::vector<std::function<void()>> running_queue_;
  std::vector<InputEvent> input_;
  std::vector<InputEvent> inputScratch_;
  InputObserver inputObserver_;
  KeyCursor* cursor_ = nullptr;
  std::vector<std::function<void()>> resetHooks_;
  void runResetHooks();
};

}  // namespace engine
