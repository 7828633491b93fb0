// The game's command line: its version, the help that names every option with a line each, and the
// options the game takes beyond the engine's (--autoplay is the bot's, in app/autoplay.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The version that `flumo --version` and `flumo-tool --version` print.
inline constexpr std::string_view kFlumoVersion = "1.0.0";

// `flumo --help`: a usage line, then every option, one line each.
std::string_view gameHelpText();

// The usage line printed under a wrong option (it ends with a pointer to --help).
std::string gameUsageLine(std::string_view program);

// Takes "--tour DIR" out of the arguments: the folder, or "" when absent (*error set when the
// option is there without a folder).
std::string takeTourOption(std::vector<std::string>& args, std::string* error);
