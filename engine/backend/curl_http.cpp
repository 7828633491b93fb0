// The desktop's HTTP client (net/http.h) over libcurl: one worker thread drives every transfer
// through a curl multi handle, so a slow answer never holds up another request. Completions go
// back as closures through the poster; the callbacks themselves live only on the main thread.
#include "engine/net/http.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/base/log.h"

namespace engine {
namespace {

constexpr std::size_t kMaxBody = 16u << 20;  // an answer larger than this is refused

struct Job {
  std::uint64_t id = 0;
  HttpRequest request;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  bool tooLarge = false;
  char error[CURL_ERROR_SIZE] = {};
};

std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* job = static_cast<Job*>(user);
  std::size_t n = size * count;
  if (job->body.size() + n > kMaxBody) {
    job->tooLarge = true;
    return 0;  // aborts the transfer
  }
  job->body.append(data, n);
  return n;
}

// Callbacks by request id; touched on the main thread only.
struct Waiting {
  HttpCallback callback;
  const void* owner;
};
struct MainSide {
  std::unordered_map<std::uint64_t, Waiting> waiting;
};

}  // namespace

struct HttpClient::Impl {
  std::mutex mutex;
  std::vector<std::unique_ptr<Job>> incoming;
  bool stop = false;
  std::uint64_t nextId = 1;
  CURLM* multi = nullptr;
  std::thread worker;
  std::shared_ptr<MainSide> main = std::make_shared<MainSide>();

  void start(Job& job) {
    job.easy = curl_easy_init();
    CURL* e = job.easy;
    const HttpRequest& r = job.request;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // A proxy from the environment never stands between the game and this machine.
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutSeconds * 1000));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.connectTimeoutSeconds * 1000));
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.error);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
    for (const auto& h : r.headers) job.headers = curl_slist_append(job.headers, h.c_str());
    if (r.method == HttpRequest::Method::Post) {
      // Servers that do not speak "100-continue" would stall a large form for a second.
      job.headers = curl_slist_append(job.headers, "Expect:");
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
    } else {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, job.headers);
    curl_multi_add_handle(multi, e);
  }

  void finish(Job* job, CURLcode code) {
    HttpResponse response;
    long status = 0;
    curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &status);
    response.statusCode = code == CURLE_OK ? status : 0;
    response.body = std::move(job->body);
    if (code != CURLE_OK) {
      response.error = job->tooLarge ? "answer too large" : job->error[0] ? job->error : curl_easy_strerror(code);
      response.body.clear();
    } else if (status < 200 || status > 299) {
      response.error = "HTTP status " + std::to_string(status);
    } else {
      response.succeeded = true;
    }
    if (!response.succeeded) FLUMO_LOGW("FLUMO: HTTP %s failed: %s", job->request.url.c_str(), response.error.c_str());
    curl_multi_remove_handle(multi, job->easy);
    curl_easy_cleanup(job->easy);
    curl_slist_free_all(job->headers);

    std::uint64_t id = job->id;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (stop) return;
    }
    std::weak_ptr<MainSide> side = main;
    postHttpCompletion([side, id, response = std::move(response)] {
      auto s = side.lock();
      if (!s) return;
      auto it = s->waiting.find(id);
      if (it == s->waiting.end()) return;
      HttpCallback callback = std::move(it->second.callback);
      s->waiting.erase(it);
      if (callback) callback(response);
    });
  }

  void run() {
    std::unordered_map<Job*, std::unique_ptr<Job>> live;
    for (;;) {
      std::vector<std::unique_ptr<Job>> fresh;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (stop) break;
        fresh.swap(incoming);
      }
      for (auto& job : fresh) {
        start(*job);
        Job* key = job.get();
        live.emplace(key, std::move(job));
      }
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Job* job = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &job);
        CURLcode code = msg->data.result;
        finish(job, code);
        live.erase(job);
      }
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [key, job] : live) {
      curl_multi_remove_handle(multi, job->easy);
      curl_easy_cleanup(job->easy);
      curl_slist_free_all(job->headers);
    }
  }
};

HttpClient& HttpClient::getInstance() {
  static HttpClient client;
  return client;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  impl_->multi = curl_multi_init();
  impl_->worker = std::thread([this] { impl_->run(); });
}

HttpClient::~HttpClient() {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stop = true;
  }
  curl_multi_wakeup(impl_->multi);
  if (impl_->worker.joinable()) impl_->worker.join();
  curl_multi_cleanup(impl_->multi);
}

std::uint64_t HttpClient::send(HttpRequest request, HttpCallback callback, const void* owner) {
  auto job = std::make_unique<Job>();
  job->request = std::move(request);
  std::uint64_t id;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    id = job->id = impl_->nextId++;
    impl_->main->waiting[id] = Waiting{std::move(callback), owner};
    impl_->incoming.push_back(std::move(job));
  }
  curl_multi_wakeup(impl_->multi);
  return id;
}

void HttpClient::forget(const void* owner) {
  auto& w = impl_->main->waiting;
  for (auto it = w.begin(); it != w.end();) it = it->second.owner == owner ? w.erase(it) : std::next(it);
}

void HttpClient::cancel(std::uint64_t id) { impl_->main->waiting.erase(id); }

int HttpClient::pendingCount() const { return static_cast<int>(impl_->main->waiting.size()); }

}  // namespace engine
