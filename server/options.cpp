// Command line parsing for flumo-server.
#include "server/options.h"

#include <charconv>

namespace server {

namespace {

bool parseInt(const std::string& text, int low, int high, int& out) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

// "HOST:PORT" with a numeric port; HOST may be empty for all interfaces.
bool parseListen(const std::string& text, std::string& host, int& port) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host.empty()) host = "0.0.0.0";
  return parseInt(text.substr(colon + 1), 0, 65535, port);
}

}  // namespace

std::string usageText() {
  return "usage: flumo-server [--data DIR | --database postgresql://...] [--listen HOST:PORT]\n"
         "                    [--cors-origin ORIGIN]... [--threads N] [--log-file FILE]\n"
         "                    [--behind-proxy] [--no-rate-limits]\n"
         "       flumo-server report [--data DIR | --database URL]\n"
         "       flumo-server migrate [--data DIR | --database URL]\n";
}

std::variant<Options, std::string> parseOptions(const std::vector<std::string>& args) {
  Options options;
  std::size_t i = 0;
  if (i < args.size() && args[i] == "report") {
    options.command = Command::Report;
    ++i;
  } else if (i < args.size() && args[i] == "migrate") {
    options.command = Command::Migrate;
    ++i;
  }
  const bool serving = options.command == Command::Serve;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    auto value = [&]() -> const std::string& { return args[++i]; };
    if (arg == "--help" || arg == "-h") return usageText();
    if (arg == "--data" && hasValue) {
      options.dataDir = value();
    } else if (arg == "--database" && hasValue) {
      options.databaseUrl = value();
      if (options.databaseUrl.rfind("postgresql://", 0) != 0 && options.databaseUrl.rfind("postgres://", 0) != 0)
        return "--database wants a postgresql:// URL";
    } else if (serving && arg == "--listen" && hasValue) {
      if (!parseListen(value(), options.host, options.port)) return "--listen wants HOST:PORT, e.g. 127.0.0.1:8095";
    } else if (serving && arg == "--cors-origin" && hasValue) {
      options.corsOrigins.push_back(value());
    } else if (serving && arg == "--threads" && hasValue) {
      if (!parseInt(value(), 1, 1024, options.threads)) return "--threads wants a number from 1 to 1024";
    } else if (serving && arg == "--log-file" && hasValue) {
      options.logFile = value();
    } else if (serving && arg == "--behind-proxy") {
      options.behindProxy = true;
    } else if (serving && arg == "--no-rate-limits") {
      options.rateLimits = false;
    } else {
      return "unknown or incomplete option: " + arg;
    }
  }
  return options;
}

}  // namespace server
