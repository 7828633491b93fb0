// The main menu (first cut: Play opens the house map, the back key ends the app).
#include "menu/main_menu.h"

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/transition.h"
#include "packmap/main_pack.h"

using namespace engine;

Ref<MainMenu> MainMenu::createScene() { return engine::create<MainMenu>(); }

MainMenu::MainMenu() : musicId(Audio::kInvalidId) {}
MainMenu::~MainMenu() = default;

void MainMenu::onEnter() { Scene::onEnter(); }
void MainMenu::onEnterTransitionDidFinish() { Scene::onEnterTransitionDidFinish(); }

bool MainMenu::init() {
  if (!Scene::init()) return false;
  setTag(kSceneTag);
  Director* director = Director::getInstance();
  Ref<EventListenerTouchOneByOne> tap = EventListenerTouchOneByOne::create();
  tap->onTouchBegan = [this](Touch*, Event*) {
    if (!leaving_) {
      leaving_ = true;
      Director::getInstance()->replaceScene(TransitionFlipX::create(0.5f, MainPack::createScene()));
    }
    return true;
  };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(tap, this);
  Ref<EventListenerKeyboard> keys = EventListenerKeyboard::create();
  keys->onKeyReleased = [this](KeyCode key, Event* event) { onKeyReleased(key, event); };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
  return true;
}

void MainMenu::onKeyReleased(KeyCode key, Event*) {
  if (key == KeyCode::Back) Director::getInstance()->end();
}
