// The command line of flumo-server: where the data lives, where to listen, who may call from a
// browser. Parsing never exits; a bad command line comes back as an error text for main to print.
#pragma once
#include <string>
#include <variant>
#include <vector>

namespace server {

enum class Command { Serve, Report, Migrate };

struct Options {
  Command command = Command::Serve;
  std::string dataDir = "./flumo-server-data";  // SQLite folder, used unless databaseUrl is set
  std::string databaseUrl;                       // postgresql://... picks PostgreSQL
  std::string host = "127.0.0.1";
  int port = 8095;                               // 0: any free port
  std::vector<std::string> corsOrigins;
  int threads = 64;                              // connections served at once (one thread each)
  std::string logFile;                           // "" : stderr
  bool rateLimits = true;                        // off only for benchmarks on one machine
  bool behindProxy = false;                      // take the client address from X-Forwarded-For
};

std::string usageText();
// Either the options or one line saying what is wrong.
std::variant<Options, std::string> parseOptions(const std::vector<std::string>& args);

}  // namespace server
