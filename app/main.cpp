// The game's entry point: the engine's app shell runs the application object, played by the
// player bot when asked with --autoplay [LEVELS], and recorded as a tour with --tour DIR. A window
// left alone on the main menu shows a demo (the attract mode).
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/attract_mode.h"
#include "app/autoplay.h"
#include "app/command_line.h"
#include "app/game_app.h"
#include "app/tour_recorder.h"
#include "engine/io/file_io.h"
#include "engine/io/output_file.h"

namespace {

bool hasArgument(const std::vector<std::string>& args, std::string_view a, std::string_view b = {}) {
  for (const std::string& arg : args)
    if (arg == a || (!b.empty() && arg == b)) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (hasArgument(args, "--help", "-h")) {
    std::fwrite(gameHelpText().data(), 1, gameHelpText().size(), stdout);
    return 0;
  }
  if (hasArgument(args, "--version")) {
    std::printf("flumo %.*s\n", int(kFlumoVersion.size()), kFlumoVersion.data());
    return 0;
  }
  int levels = 0;
  std::string error;
  const std::string tour = takeTourOption(args, &error);
  const bool autoplay = takeAutoplayOption(args, levels, &error);
  std::optional<engine::AppOptions> options;
  if (error.empty()) options = engine::parseAppOptions(args, &error);
  if (!options) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), gameUsageLine(argc > 0 ? argv[0] : "flumo").c_str());
    return 2;
  }
  GameApp app;
  if (!autoplay && tour.empty()) {
    // A recorded session holds the player's input only: a demo's would be replayed on the real
    // data folder.
    if (options->headless || !options->scriptFile.empty() || !options->recordFile.empty())
      return engine::runApp(app, *options);
    // A window left alone on the menu shows a demo.
    AttractMode attract;
    options->driver = &attract;
    return engine::runApp(app, *options);
  }
  if (!autoplay) levels = 3;  // a tour is a short session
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
