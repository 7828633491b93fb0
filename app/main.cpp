// The game's entry point: the engine's app shell runs the application object, played by the
// player bot when asked with --autoplay [LEVELS], and recorded as a tour with --tour DIR. A window
// left alone on the main menu shows a demo (the attract mode).
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/attract_mode.h"
#include "app/autoplay.h"
#include "app/game_app.h"
#include "app/tour_recorder.h"
#include "engine/io/file_io.h"
#include "engine/io/output_file.h"

namespace {

// Takes "--tour DIR" out of the arguments.
std::string takeTourOption(std::vector<std::string>& args, std::string* error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--tour") continue;
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      *error = "--tour takes a folder";
      return "";
    }
    std::string dir = args[i + 1];
    args.erase(args.begin() + long(i), args.begin() + long(i + 2));
    return dir;
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  int levels = 0;
  std::string error;
  const std::string tour = takeTourOption(args, &error);
  const bool autoplay = takeAutoplayOption(args, levels, &error);
  if (!autoplay && tour.empty() && error.empty()) {
    std::optional<engine::AppOptions> options = engine::parseAppOptions(args, &error);
    GameApp app;
    // A recorded session holds the player's input only: a demo's would be replayed on the real
    // data folder.
    if (!options || options->headless || !options->scriptFile.empty() || !options->recordFile.empty())
      return engine::runApp(app, argc, argv);
    // A window left alone on the menu shows a demo.
    AttractMode attract;
    options->driver = &attract;
    return engine::runApp(app, *options);
  }
  if (!autoplay) levels = 3;  // a tour is a short session
  std::optional<engine::AppOptions> options;
  if (error.empty()) options = engine::parseAppOptions(args, &error);
  if (!options) {
    std::fprintf(stderr, "%s\nusage: %s [--autoplay [LEVELS]] [--tour DIR] [options of the game]\n", error.c_str(),
                 argc > 0 ? argv[0] : "flumo");
    return 2;
  }
  GameApp app;
  Autoplay bot(levels);
  if (tour.empty()) {
    options->driver = &bot;
    return engine::runApp(app, *options);
  }
  // Checked before the tour is played: a folder that cannot take its files would lose it all.
  std::string why;
  if (!engine::makeDirectories(tour) || !engine::checkOutputFolder(tour, &why)) {
    std::fprintf(stderr, "cannot write the tour into %s: %s\n", tour.c_str(), why.empty() ? "no such folder" : why.c_str());
    return 2;
  }
  TourRecorder recorder(bot, tour);
  options->driver = &recorder;
  const int code = engine::runApp(app, *options);
  std::string movie;
  const bool written = recorder.writeMovie(&movie);
  std::printf("tour: %d frames of play", recorder.framesKept());
  if (written) std::printf(", animation %s", movie.c_str());
  std::printf("\n");
  for (const std::string& shot : recorder.screenshots()) std::printf("tour: screenshot %s\n", shot.c_str());
  return code != 0 ? code : (written ? 0 : 1);
}
