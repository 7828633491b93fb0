// The part of the HTTP client both backends share: the poster that carries completions to the
// main thread.
#include "engine/net/http.h"

#include <mutex>

#include "engine/base/log.h"

namespace engine {
namespace {
std::mutex& posterMutex() {
  static std::mutex m;
  return m;
}
HttpClient::Poster& poster() {
  static auto* p = new HttpClient::Poster();
  return *p;
}
}  // namespace

void HttpClient::setMainThreadPoster(Poster p) {
  std::lock_guard<std::mutex> lock(posterMutex());
  poster() = std::move(p);
}

HttpClient::Poster HttpClient::mainThreadPoster() {
  std::lock_guard<std::mutex> lock(posterMutex());
  return poster();
}

void postHttpCompletion(std::function<void()> fn) {
  HttpClient::Poster post = HttpClient::mainThreadPoster();
  if (!post) {
    FLUMO_LOGW("FLUMO: HTTP answer dropped: no main-thread poster installed");
    return;
  }
  post(std::move(fn));
}

}  // namespace engine
