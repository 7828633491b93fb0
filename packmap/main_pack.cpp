// The house map (first cut: the back key returns to the main menu).
#include "packmap/main_pack.h"

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/transition.h"
#include "menu/main_menu.h"

using namespace engine;

Ref<MainPack> MainPack::createScene() { return engine::create<MainPack>(); }

MainPack::MainPack() : musicId(Audio::kInvalidId) {}
MainPack::~MainPack() = default;

bool MainPack::init() {
  if (!Scene::init()) return false;
  setTag(kSceneTag);
  Ref<EventListenerKeyboard> keys = EventListenerKeyboard::create();
  keys->onKeyReleased = [this](KeyCode key, Event* event) { onKeyReleased(key, event); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
  return true;
}

void MainPack::onEnter() { Scene::onEnter(); }

void MainPack::onKeyReleased(KeyCode key, Event*) {
  if (key != KeyCode::Back || leaving_) return;
  leaving_ = true;
  Director::getInstance()->replaceScene(TransitionMoveInL::create(0.5f, MainMenu::createScene()));
}
