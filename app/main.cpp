// The game's entry point: the engine's app shell runs the application object.
#include "app/game_app.h"

int main(int argc, char** argv) {
  GameApp app;
  return engine::runApp(app, argc, argv);
}
