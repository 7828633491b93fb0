// One headless Chromium session of the browser build, started once for a test: the page is
// driven by web/drive_browser.py, each step sent as a line of JSON and answered by one, so the
// test can work out its next steps from what the page did (a board it made, a code it showed).
// The session's pictures, exports, console (console.json) and report (report.json) go to dir.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace e2e {

class BrowserSession {
 public:
  using json = nlohmann::json;

  // settings: the plan without steps (site, profile, width, height, scale, touch, port, query).
  BrowserSession(const json& settings, const std::string& dir) : dir_(dir) {
    const std::string plan = dir + "/plan.json";
    std::FILE* f = std::fopen(plan.c_str(), "w");
    if (!f) return;
    const std::string text = settings.dump(1);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      const std::string errors = dir + "/driver.log";
      if (std::FILE* e = std::fopen(errors.c_str(), "w")) dup2(fileno(e), 2);
      close(in[1]);
      close(out[0]);
      execlp("python3", "python3", FLUMO_SOURCE_DIR "/web/drive_browser.py", plan.c_str(), (dir + "/run").c_str(),
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
  }
  ~BrowserSession() { finish(); }
  BrowserSession(const BrowserSession&) = delete;
  BrowserSession& operator=(const BrowserSession&) = delete;

  // Runs a step; its value (null for most), or a test failure with the driver's reason.
  json step(const json& s) {
    if (!to_ || !from_) {
      ADD_FAILURE() << "the browser session did not start";
      return nullptr;
    }
    const std::string line = s.dump() + "\n";
    std::fputs(line.c_str(), to_);
    std::fflush(to_);
    std::string answer;
    for (int c; (c = std::fgetc(from_)) != EOF && c != '\n';) answer += char(c);
    const json a = json::parse(answer, nullptr, false);
    if (a.is_discarded() || !a.value("ok", false)) {
      ADD_FAILURE() << s.dump() << ": " << (a.is_discarded() ? "the browser session ended" : a.value("error", answer));
      return nullptr;
    }
    return a["value"];
  }
  void wait(double gameSeconds) { step({{"wait", gameSeconds}}); }
  void until(const std::string& what) { step({{"until", what}}); }
  void tap(double x, double y) { step({{"tap", {x, y}}}); }
  void key(const std::string& name) { step({{"key", name}}); }
  json eval(const std::string& expression) { return step({{"eval", expression}}); }

  // Closes the browser; then run/console.json and run/report.json are written. True when the
  // driver ended without a failed step.
  bool finish() {
    if (pid_ <= 0) return false;
    if (to_) std::fclose(to_);
    if (from_) std::fclose(from_);
    to_ = from_ = nullptr;
    int status = -1;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  std::string file(const std::string& name) const { return dir_ + "/run/" + name; }

 private:
  std::string dir_;
  pid_t pid_ = -1;
  std::FILE* to_ = nullptr;
  std::FILE* from_ = nullptr;
};

}  // namespace e2e
