// The game's entry point: the engine's app shell runs the application object, played by the
// player bot when asked with --autoplay [LEVELS].
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/game_app.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  int levels = 0;
  std::string error;
  if (!takeAutoplayOption(args, levels, &error)) {
    GameApp app;
    return engine::runApp(app, argc, argv);
  }
  std::optional<engine::AppOptions> options;
  if (error.empty()) options = engine::parseAppOptions(args, &error);
  if (!options) {
    std::fprintf(stderr, "%s\nusage: %s [--autoplay [LEVELS]] [options of the game]\n", error.c_str(),
                 argc > 0 ? argv[0] : "flumo");
    return 2;
  }
  GameApp app;
  Autoplay bot(levels);
  options->driver = &bot;
  return engine::runApp(app, *options);
}
