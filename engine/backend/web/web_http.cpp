// The HTTP client of the browser build over the page's fetch(): the request goes out at once,
// its answer comes back on the page's event loop (the main thread), and the callback is queued
// through the poster like the desktop worker's completions, so it never runs synchronously.
// As on the desktop: no redirects followed, a time limit on the whole exchange, answers larger
// than 16 MB refused.
#include <emscripten.h>

#include <cstdlib>
#include <unordered_map>

#include "engine/net/http.h"
#include "engine/base/log.h"

namespace engine {
namespace {

constexpr int kMaxBody = 16 << 20;

struct Waiting {
  HttpCallback callback;
  const void* owner;
  std::string url;
};

// headers: "Name: value" lines joined by '\n'. The answer arrives in flumo_http_done.
EM_JS(void, pageFetch, (double id, const char* method, const char* url, const char* headers, const char* body,
                        int bodyLength, double timeoutMs, int maxBody), {
  Module.flumoPage.fetch(id, UTF8ToString(method), UTF8ToString(url), UTF8ToString(headers),
                         HEAPU8.slice(body, body + bodyLength), timeoutMs, maxBody);
});

// Callbacks by request id; the page's answers arrive on the main thread too, so no lock.
struct Requests {
  std::unordered_map<std::uint64_t, Waiting> waiting;
  std::uint64_t nextId = 1;

  void done(std::uint64_t id, HttpResponse response) {
    auto it = waiting.find(id);
    if (it == waiting.end()) return;
    if (!response.succeeded) FLUMO_LOGW("FLUMO: HTTP %s failed: %s", it->second.url.c_str(), response.error.c_str());
    auto deliver = [this, id, response = std::move(response)] {
      auto w = waiting.find(id);
      if (w == waiting.end()) return;
      HttpCallback callback = std::move(w->second.callback);
      waiting.erase(w);
      if (callback) callback(response);
    };
    postHttpCompletion(std::move(deliver));
  }
};
Requests gRequests;

}  // namespace

struct HttpClient::Impl {};

HttpClient& HttpClient::getInstance() {
  static HttpClient client;
  return client;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}
HttpClient::~HttpClient() = default;

std::uint64_t HttpClient::send(HttpRequest request, HttpCallback callback, const void* owner) {
  const std::uint64_t id = gRequests.nextId++;
  gRequests.waiting[id] = Waiting{std::move(callback), owner, request.url};
  std::string headers;
  for (const auto& h : request.headers) headers += h + '\n';
  const bool post = request.method == HttpRequest::Method::Post;
  pageFetch(static_cast<double>(id), post ? "POST" : "GET", request.url.c_str(), headers.c_str(),
            request.body.data(), post ? static_cast<int>(request.body.size()) : 0, request.timeoutSeconds * 1000,
            kMaxBody);
  return id;
}

void HttpClient::forget(const void* owner) {
  auto& w = gRequests.waiting;
  for (auto it = w.begin(); it != w.end();) it = it->second.owner == owner ? w.erase(it) : std::next(it);
}

void HttpClient::cancel(std::uint64_t id) { gRequests.waiting.erase(id); }

int HttpClient::pendingCount() const { return static_cast<int>(gRequests.waiting.size()); }

}  // namespace engine

// Called by the page when a fetch ends: status 0 with an error text when no answer arrived.
extern "C" EMSCRIPTEN_KEEPALIVE void flumo_http_done(double id, int status, const char* body, int bodyLength,
                                                      const char* error) {
  engine::HttpResponse r;
  r.statusCode = status;
  if (status == 0) {
    r.error = error ? error : "no answer";
  } else if (status < 200 || status > 299) {
    r.body.assign(body, static_cast<std::size_t>(bodyLength));
    r.error = "HTTP status " + std::to_string(status);
  } else {
    r.body.assign(body, static_cast<std::size_t>(bodyLength));
    r.succeeded = true;
  }
  engine::gRequests.done(static_cast<std::uint64_t>(id), std::move(r));
}
