// The HTTP side of flumo-server: cpp-httplib's server with its thread pool, and in front of every
// route the per-address and per-token rate limits, CORS, the body limits, the request log and
// JSON error bodies.
#pragma once
#include <memory>
#include <string>

#include "server/options.h"

namespace server {

class Store;
class RequestLog;

class HttpService {
 public:
  HttpService(Store& store, const Options& options, RequestLog& log);
  ~HttpService();

  // Binds and listens; the port (the chosen one when options asked for 0), or -1.
  int bind();
  // Serves until stop(); requests in flight are finished before it returns.
  bool run();
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace server
