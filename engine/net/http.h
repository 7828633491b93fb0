// The asynchronous HTTP client: requests go out at once (a libcurl worker thread on the desktop,
// engine/backend/curl_http.cpp; the page's fetch in the browser, engine/backend/web/web_http.cpp),
// and each completion callback runs later on the main thread through the poster, never
// synchronously. A request outlives whoever made it: the client owns it until its callback has
// run, and an owner that goes away first calls forget(owner) so that its callbacks are dropped.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct HttpRequest {
  enum class Method { Get, Post };
  Method method = Method::Get;
  std::string url;                   // http:// or https:// only
  std::vector<std::string> headers;  // "Name: value"
  std::string body;                  // sent with Post
  double timeoutSeconds = 30;        // the whole exchange
  double connectTimeoutSeconds = 10;
};

struct HttpResponse {
  bool succeeded = false;  // an answer arrived with a 2xx status
  long statusCode = 0;     // 0 when no answer arrived
  std::string body;
  std::string error;       // why it failed ("" on success)
};

using HttpCallback = std::function<void(const HttpResponse&)>;

class HttpClient {
 public:
  static HttpClient& getInstance();

  // Queues the request; the callback gets the outcome on the main thread. owner (any address,
  // usually the scene) only serves forget(). Returns an id for cancel().
  std::uint64_t send(HttpRequest request, HttpCallback callback, const void* owner = nullptr);
  // Drops the callbacks of every request made with owner (the transfers still finish).
  void forget(const void* owner);
  // Drops the callback of one request.
  void cancel(std::uint64_t id);
  // Requests whose callback has not run yet.
  int pendingCount() const;

  // How completions reach the main thread: whoever runs the frame loop installs it (the app
  // shell and the test harness post to the director's queue). Until one is installed, answers
  // are dropped with a log line. Thread-safe; makes no client.
  using Poster = std::function<void(std::function<void()>)>;
  static void setMainThreadPoster(Poster poster);
  static Poster mainThreadPoster();

  ~HttpClient();

 private:
  HttpClient();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// For the backends that implement HttpClient: hands a completion to the installed poster.
void postHttpCompletion(std::function<void()> fn);

}  // namespace engine
