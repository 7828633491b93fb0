#include "app/command_line.h"

namespace {

constexpr std::string_view kHelp =
    "usage: flumo [OPTION...]\n"
    "Opens the game in a window; --headless runs it without one.\n"
    "\n"
    "  --headless            no window: frames are drawn off screen as fast as the machine allows\n"
    "  --frame WxH           the frame in device pixels, 16 to 8192 each (720x1280 by default)\n"
    "  --data-dir DIR        the data folder (else FLUMO_DATA_DIR, else ~/.local/share/flumo/)\n"
    "  --clock EPOCH         the wall clock starts at EPOCH (seconds since 1970) and advances with the frames\n"
    "  --script FILE         play the commands of FILE (wait, tap, key, shot, quit, ...)\n"
    "  --screenshots DIR     where a script's \"shot NAME\" writes NAME.png (the current folder by default)\n"
    "  --frames N            stop after N frames\n"
    "  --record FILE         write the session's input as a script to FILE when the game ends\n"
    "  --renderer NAME       software, opengl or opengles2 (else FLUMO_RENDERER, else SDL's choice)\n"
    "  --assets DIR          the built assets (assets/ beside the program by default)\n"
    "  --log                 also write the log to flumo.log in the data folder\n"
    "  --autoplay [LEVELS]   the player bot plays LEVELS levels (0 or none: no end)\n"
    "  --tour DIR            the bot's run kept as DIR/tour.webp and a PNG of each scene (3 levels unless --autoplay says)\n"
    "  --help                this text\n"
    "  --version             the game's version\n";

}  // namespace

std::string_view gameHelpText() { return kHelp; }

std::string gameUsageLine(std::string_view program) {
  std::string line = "usage: ";
  line += program;
  line +=
      " [--headless] [--frame WxH] [--data-dir DIR] [--clock EPOCH] [--script FILE] [--screenshots DIR]\n"
      "       [--frames N] [--record FILE] [--renderer NAME] [--assets DIR] [--log] [--autoplay [LEVELS]]\n"
      "       [--tour DIR] [--help] [--version]\n"
      "(--help says what each option does)\n";
  return line;
}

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
