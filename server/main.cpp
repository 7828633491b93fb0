// flumo-server: the game's online services (players, achievements, leaderboards, the cloud slot,
// link codes, feedback, analytics) over SQLite or PostgreSQL, and the report over its events.
//
// HTTP through cpp-httplib rather than Boost.Beast: every request ends in a blocking database call
// (SQLite, libpq), so a thread pool of plain handlers is the simple fit; asynchronous sockets would
// still need a worker pool for the store.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <thread>

#include "server/http_service.h"
#include "server/options.h"
#include "server/report.h"
#include "server/request_log.h"
#include "server/store/store.h"

namespace {

std::unique_ptr<server::Store> openStore(const server::Options& options) {
  // Each HTTP thread holds one keep-alive connection; the database needs fewer connections than
  // that (a request holds one only for its query), and two servers must fit PostgreSQL's 100.
  if (!options.databaseUrl.empty())
    return server::openPostgresStore(options.databaseUrl, std::min(options.threads, 32));
  return server::openSqliteStore(options.dataDir);
}

int serve(const server::Options& options) {
  // SIGTERM and SIGINT are taken by one thread with sigwait; every other thread inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  server::RequestLog log;
  if (!log.open(options.logFile)) std::fprintf(stderr, "flumo-server: cannot open %s, logging to stderr\n", options.logFile.c_str());
  std::unique_ptr<server::Store> store = openStore(options);
  server::HttpService http(*store, options, log);
  const int port = http.bind();
  if (port < 0) {
    std::fprintf(stderr, "flumo-server: cannot listen on %s:%d\n", options.host.c_str(), options.port);
    return 1;
  }
  std::printf("listening on %s:%d\n", options.host.c_str(), port);
  std::fflush(stdout);
  log.note(std::string("serving on ") + store->kind());

  std::thread waiter([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    http.stop();
  });
  const bool ok = http.run();
  if (!ok) {
    // The loop ended without a signal: wake the waiter so it can be joined.
    pthread_kill(waiter.native_handle(), SIGTERM);
  }
  waiter.join();
  log.note("stopped");
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  auto parsed = server::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (auto* error = std::get_if<std::string>(&parsed)) {
    const bool help = *error == server::usageText();
    std::fprintf(help ? stdout : stderr, "%s%s", help ? "" : ("flumo-server: " + *error + "\n").c_str(),
                 server::usageText().c_str());
    return help ? 0 : 2;
  }
  const server::Options& options = std::get<server::Options>(parsed);
  try {
    switch (options.command) {
      case server::Command::Serve:
        return serve(options);
      case server::Command::Migrate: {
        auto store = openStore(options);
        std::printf("schema version %d (%s)\n", store->schemaVersion(), store->kind());
        return 0;
      }
      case server::Command::Report: {
        auto store = openStore(options);
        std::fputs(server::formatReport(store->levelFunnel()).c_str(), stdout);
        return 0;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "flumo-server: %s\n", e.what());
    return 1;
  }
  return 0;
}
