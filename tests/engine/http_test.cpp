// The HTTP client against a small server of the test's own on 127.0.0.1: what is sent arrives
// as sent, failures of every kind reach the callback as failures, and callbacks run on the
// main thread, later, and never for an owner that has gone.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/net/http.h"
#include "engine/testing/test_harness.h"

namespace engine {
namespace {

// Answers up to `connections` requests with a fixed status and body (or not at all when
// `silent`), records each raw request, and stops by itself after a few seconds.
class LocalServer {
 public:
  // The socket is bound and listening before the constructor returns, so url() is valid at once
  // and a client that connects before the thread reaches accept() waits in the backlog.
  LocalServer(int status, std::string body, int connections = 1, bool silent = false)
      : status_(status), body_(std::move(body)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname() below reads back which one, so
    // tests running side by side don't collide.
    addr.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 8);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this, connections, silent] { serve(connections, silent); });
  }
  ~LocalServer() {
    // Set before join(), or the thread would run on until its five seconds are up. The descriptor
    // is closed only after the join, so serve() never polls a closed one.
    done_ = true;
    thread_.join();
    ::close(fd_);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::vector<std::string> requests() {
    std::lock_guard<std::mutex> lock(m_);
    return requests_;
  }

 private:
  void serve(int connections, bool silent) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // `served` grows only after a successful accept, so poll timeouts don't use up a connection.
    // The 50 ms poll bounds how long a set done_ goes unnoticed.
    for (int served = 0; served < connections && !done_ && std::chrono::steady_clock::now() < until;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      ++served;
      std::string req = readRequest(c, until);
      {
        // Recorded before the answer is sent, so a test that has received its response finds the
        // request in requests().
        std::lock_guard<std::mutex> lock(m_);
        requests_.push_back(req);
      }
      // Holds the connection open without sending a byte, until the server is destroyed or the
      // deadline passes, so that the client's own timeout has to end the request.
      if (silent) {
        while (!done_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      } else {
        // Each connection carries one request: Connection: close tells the client not to reuse it,
        // which fits a loop that accepts anew for each request. MSG_NOSIGNAL below keeps a client
        // that has already hung up from ending the test process with SIGPIPE.
        std::string answer = "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Length: " +
                             std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
        ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
      }
      ::close(c);
    }
  }
  std::string readRequest(int c, std::chrono::steady_clock::time_point until) {
    std::string req;
    char buf[4096];
    // npos means the blank line after the headers hasn't arrived yet; after that it holds the full
    // length of the request.
    std::size_t want = std::string::npos;
    while (std::chrono::steady_clock::now() < until) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      // On a close or an error, whatever has arrived so far is returned.
      if (n <= 0) break;
      req.append(buf, static_cast<std::size_t>(n));
      std::size_t end = req.find("\r\n\r\n");
      if (end != std::string::npos && want == std::string::npos) {
        std::size_t cl = req.find("Content-Length: ");
        // The 4 skips the blank line and the 16 is the length of "Content-Length: ". With the
        // headers ending at 100 and a length of 54, want is 158. The cl < end test keeps the same
        // words inside a body from being taken for a header; without the header the body counts as
        // empty.
        want = end + 4 + (cl != std::string::npos && cl < end ? std::stoul(req.substr(cl + 16)) : 0);
      }
      if (want != std::string::npos && req.size() >= want) break;
    }
    return req;
  }

  int fd_ = -1;
  int port_ = 0;
  int status_;
  std::string body_;
  std::atomic<bool> done_{false};
  std::mutex m_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// Stands in for the main-thread queue: closures wait until the test's thread runs them.
class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = HttpClient::mainThreadPoster();
    HttpClient::setMainThreadPoster([this](std::function<void()> fn) {
      std::lock_guard<std::mutex> lock(m_);
      queue_.push_back(std::move(fn));
    });
  }
  // Runs queued closures until done() or a timeout.
  bool pumpUntil(const std::function<bool()>& done, double seconds = 5) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < until) {
      std::deque<std::function<void()>> now;
      {
        std::lock_guard<std::mutex> lock(m_);
        now.swap(queue_);
      }
      for (auto& fn : now) fn();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  void TearDown() override { HttpClient::setMainThreadPoster(saved_); }
  HttpClient::Poster saved_;
  std::mutex m_;
  std::deque<std::function<void()>> queue_;
};

TEST(Http, AnswersArriveThroughTheDirectorsQueueOnALaterFrame) {
  TestHarness h;  // installs the director's queue as the poster
  LocalServer server(200, "ok");
  HttpRequest req;
  req.url = server.url("/ping");
  std::optional<HttpResponse> got;
  std::thread::id ranOn;
  HttpClient::getInstance().send(req, [&](const HttpResponse& r) {
    got = r;
    ranOn = std::this_thread::get_id();
  });
  // Frames pass while the answer travels; it is delivered by one of them.
  for (int i = 0; i < 300 && !got; ++i) {
    h.advance(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->succeeded);
  EXPECT_EQ(got->body, "ok");
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(HttpTest, PostArrivesAsSentAndTheAnswerComesBackOnTheMainThread) {
  LocalServer server(200, "thanks");
  // Spaces, +, / and = are left unescaped on purpose: the body must arrive byte for byte, with no
  // encoding added by the client.
  std::string form = "game=flumo&version=Mar 13 2021&rate=5&text=Zm9v+/8=";
  HttpRequest req;
  req.method = HttpRequest::Method::Post;
  req.url = server.url("/feedback/index.php");
  req.headers = {"Content-Type: application/x-www-form-urlencoded", "X-Test: one"};
  req.body = form;
  std::optional<HttpResponse> got;
  std::thread::id ranOn;
  HttpClient::getInstance().send(req, [&](const HttpResponse& r) {
    got = r;
    ranOn = std::this_thread::get_id();
  });
  EXPECT_FALSE(got);  // never synchronously
  // Still 1 even if the server has already answered, because no queued closure runs before
  // pumpUntil.
  EXPECT_EQ(HttpClient::getInstance().pendingCount(), 1);
  ASSERT_TRUE(pumpUntil([&] { return got.has_value(); }));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_TRUE(got->succeeded);
  EXPECT_EQ(got->statusCode, 200);
  EXPECT_EQ(got->body, "thanks");
  EXPECT_EQ(got->error, "");
  EXPECT_EQ(HttpClient::getInstance().pendingCount(), 0);

  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  const std::string& raw = reqs[0];
  // rfind() with position 0 can match only at the start, so this checks the request line as a
  // prefix.
  EXPECT_EQ(raw.rfind("POST /feedback/index.php HTTP/1.1\r\n", 0), 0u) << raw;
  EXPECT_NE(raw.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
  EXPECT_NE(raw.find("\r\nX-Test: one\r\n"), std::string::npos);
  EXPECT_EQ(raw.substr(raw.find("\r\n\r\n") + 4), form);
}

TEST_F(HttpTest, ALargeBodyArrivesWhole) {
  LocalServer server(200, std::string(300000, 'b'));
  std::string body(200000, '\0');
  // The literal has eight characters and its terminating zero, so % 9 also puts zero bytes in the
  // body; a client that measured it as a C string would cut it off at index 8.
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>("a+/=&%\r\n"[i % 9]);
  HttpRequest req;
  req.method = HttpRequest::Method::Post;
  req.url = server.url("/big");
  req.body = body;
  std::optional<HttpResponse> got;
  HttpClient::getInstance().send(req, [&](const HttpResponse& r) { got = r; });
  ASSERT_TRUE(pumpUntil([&] { return got.has_value(); }));
  EXPECT_TRUE(got->succeeded);
  EXPECT_EQ(got->body.size(), 300000u);
  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].substr(reqs[0].find("\r\n\r\n") + 4), body);
}

TEST_F(HttpTest, FailuresReachTheCallbackAsFailures) {
  LocalServer errorServer(500, "broken");
  LocalServer silentServer(200, "", 1, true);
  // Binding to port 0 and closing again yields a port number that was free a moment ago, so a
  // connection to it should be refused.
  int closedPort;
  {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    closedPort = ntohs(addr.sin_port);
    ::close(fd);  // nothing listens there now
  }
  // `status` is the code expected in the response. It is 0 where no HTTP answer came at all; the
  // 500 keeps its code and its body but still counts as failed.
  struct Case {
    const char* name;
    std::string url;
    double timeout;
    long status;
  } cases[] = {
      {"error status", errorServer.url("/x"), 5, 500},
      {"refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/", 5, 0},
      {"timeout", silentServer.url("/slow"), 0.3, 0},
      {"not http", "file:///etc/hostname", 5, 0},
  };
  std::vector<std::optional<HttpResponse>> got(std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    HttpRequest req;
    req.url = cases[i].url;
    req.timeoutSeconds = cases[i].timeout;
    // `i` is captured by value because the loop moves on before the callbacks run. `got` has its
    // final size already, so the reference into it stays good.
    HttpClient::getInstance().send(req, [&got, i](const HttpResponse& r) { got[i] = r; });
  }
  ASSERT_TRUE(pumpUntil([&] {
    for (auto& g : got)
      if (!g) return false;
    return true;
  }));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_FALSE(got[i]->succeeded);
    EXPECT_EQ(got[i]->statusCode, cases[i].status);
    EXPECT_NE(got[i]->error, "");
  }
  EXPECT_EQ(got[0]->body, "broken");
}

TEST_F(HttpTest, ForgottenOwnersAndCancelledRequestsGetNoCallback) {
  // Three connections, one for each send below: the forgotten and the cancelled request may still
  // reach the server, and only their callbacks must stay away.
  LocalServer server(200, "late", 3);
  int owner = 0;
  int calls = 0;
  HttpRequest req;
  req.url = server.url("/a");
  HttpClient& http = HttpClient::getInstance();
  http.send(req, [&](const HttpResponse&) { ++calls; }, &owner);
  std::uint64_t b = http.send(req, [&](const HttpResponse&) { ++calls; });
  bool keptRan = false;
  // Has neither an owner nor a cancel, so it shows that forget() and cancel() leave other requests
  // alone.
  http.send(req, [&](const HttpResponse& r) { keptRan = r.succeeded; });
  http.forget(&owner);
  http.cancel(b);
  ASSERT_TRUE(pumpUntil([&] { return keptRan; }));
  // The other two transfers still finish; give their answers time to be delivered.
  pumpUntil([&] { return server.requests().size() == 3 && http.pendingCount() == 0; }, 2);
  // The condition is never true, so this runs closures for the full 0.2 seconds; a callback that
  // wrongly came late would then show up in `calls`.
  pumpUntil([] { return false; }, 0.2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(http.pendingCount(), 0);
}

}  // namespace
}  // namespace engine
