// Wiring of the HTTP server: limits, CORS, logging, error bodies, then the API's routes.
#include "server/http_service.h"

#include <httplib.h>

#include <sys/socket.h>

#include <cctype>
#include <chrono>
#include <ctime>

#include "server/api.h"
#include "server/auth.h"
#include "server/cors.h"
#include "server/http_reply.h"
#include "server/rate_limiter.h"
#include "server/request_log.h"

namespace server {

namespace {

thread_local std::chrono::steady_clock::time_point requestStart;

bool isLoopback(const std::string& address) {
  return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

// The client as a reverse proxy on this machine reports it: the last X-Forwarded-For entry.
std::string forwardedClient(const httplib::Request& req) {
  std::string list = req.get_header_value("X-Forwarded-For");
  const auto comma = list.rfind(',');
  std::string last = comma == std::string::npos ? list : list.substr(comma + 1);
  while (!last.empty() && last.front() == ' ') last.erase(last.begin());
  while (!last.empty() && last.back() == ' ') last.pop_back();
  if (last.empty() || last.size() > 45) return req.remote_addr;
  for (char c : last)
    if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == '.' || c == ':')) return req.remote_addr;
  return last;
}

bool hasBody(const httplib::Request& req) {
  const std::string length = req.get_header_value("Content-Length");
  return req.has_header("Transfer-Encoding") || (!length.empty() && length != "0");
}

// httplib listens with a backlog of 5: a burst of new clients past that waits a second for the
// kernel's SYN retry. The socket is listened on again with a deep queue.
class Listener : public httplib::Server {
 public:
  void deepenBacklog() { ::listen(svr_sock_, 1024); }
};

}  // namespace

struct HttpService::Impl {
  Impl(Store& store, const Options& options, RequestLog& log)
      : options(options),
        log(log),
        api(store, log, [] { return std::int64_t(std::time(nullptr)); }),
        cors(options.corsOrigins) {}

  httplib::Server::HandlerResponse beforeRouting(const httplib::Request& req, httplib::Response& res);

  const Options& options;
  RequestLog& log;
  Api api;
  Cors cors;
  Listener http;
  RateLimiter perAddress{50, 200};
  RateLimiter perAddressSignUp{1, 10};  // player creation and link-code redemption
  RateLimiter perToken{20, 100};
};

// Limits are checked before the body is read. A request without a body is answered at once; one
// with a body is read first (within the payload limit) and answered by the route wrapper, so the
// connection stays in step for the next request.
httplib::Server::HandlerResponse HttpService::Impl::beforeRouting(const httplib::Request& req,
                                                                  httplib::Response& res) {
  using HR = httplib::Server::HandlerResponse;
  requestStart = std::chrono::steady_clock::now();
  cors.apply(req, res);
  const bool body = hasBody(req);
  pendingAnswer() = {};
  EarlyAnswer verdict;
  if (options.rateLimits) {
    const std::string client =
        options.behindProxy && isLoopback(req.remote_addr) ? forwardedClient(req) : req.remote_addr;
    const bool signUp = req.method == "POST" && (req.path == "/v1/players" || req.path == "/v1/link-codes/redeem");
    std::optional<std::string> token;
    if (req.has_header("Authorization")) token = bearerToken(req.get_header_value("Authorization"));
    int retryAfter = 1;
    // Keyed by the digest: the token itself is not kept, even in memory.
    if (!perAddress.take(client, retryAfter) || (signUp && !perAddressSignUp.take(client, retryAfter)) ||
        (token && !perToken.take(sha256(*token), retryAfter)))
      verdict = {429, "rate limited", retryAfter};
  }
  const std::size_t limit = req.path == kSlotPath ? kSlotBodyLimit : kBodyLimit;
  const std::string length = req.get_header_value("Content-Length");
  if (!verdict.status && !length.empty() && (length.size() > 12 || std::strtoull(length.c_str(), nullptr, 10) > limit))
    verdict = {413, "body too large", 0};
  if (!verdict.status && req.method == "OPTIONS") {
    cors.preflight(req, res);
    return HR::Handled;
  }
  // Without a length or chunks, httplib would wait for the peer to close before routing.
  if (!verdict.status && req.method == "POST" && !body && !req.has_header("Content-Length"))
    verdict = {411, "Content-Length required", 0};
  if (!verdict.status) return HR::Unhandled;
  if (body) {
    pendingAnswer() = verdict;
    return HR::Unhandled;
  }
  answer(res, verdict);
  return HR::Handled;
}

HttpService::HttpService(Store& store, const Options& options, RequestLog& log)
    : impl_(std::make_unique<Impl>(store, options, log)) {
  httplib::Server& http = impl_->http;
  const int threads = options.threads;
  http.new_task_queue = [threads] { return new httplib::ThreadPool(std::size_t(threads)); };
  http.set_payload_max_length(kSlotBodyLimit);
  http.set_keep_alive_max_count(10000);
  // An idle keep-alive connection holds a thread (and a stop) until this runs out: kept short.
  http.set_keep_alive_timeout(2);
  http.set_read_timeout(10);
  http.set_write_timeout(10);
  http.set_tcp_nodelay(true);
  http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    return impl_->beforeRouting(req, res);
  });
  http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) replyError(res, res.status, defaultReason(res.status));
  });
  http.set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    impl_->log.note("exception escaped a handler");
    replyError(res, 500, "internal error");
  });
  http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    // A request httplib refused before routing (a bad request line, headers too long) has no start.
    const bool timed = requestStart != std::chrono::steady_clock::time_point{};
    const double ms =
        timed ? std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart).count() : 0;
    requestStart = {};
    impl_->log.request(req.method, req.path, res.status, ms);
  });
  impl_->api.install(http);
}

HttpService::~HttpService() = default;

int HttpService::bind() {
  int port = impl_->options.port;
  if (port == 0)
    port = impl_->http.bind_to_any_port(impl_->options.host);
  else if (!impl_->http.bind_to_port(impl_->options.host, port))
    port = -1;
  if (port > 0) impl_->http.deepenBacklog();
  return port;
}

bool HttpService::run() { return impl_->http.listen_after_bind(); }

void HttpService::stop() { impl_->http.stop(); }

}  // namespace server
