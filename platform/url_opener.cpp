// fork/exec of the URL opener. The opener runs in a grandchild so that no zombie is left and the
// game never waits for a browser; a close-on-exec pipe tells whether the exec itself worked.
#include "platform/url_opener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/base/log.h"

namespace platform {
namespace {

// Checks a URL, then starts the opener through two forks with the URL as a single argument. The
// game waits only for the short-lived first child, then reads the pipe: end of file means the exec
// worked, an errno value means it failed.
std::string& opener() {
  static std::string program = "xdg-open";
  return program;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

bool isOpenableUrl(const std::string& url) {
  std::size_t schemeEnd = startsWith(url, "https://") ? 8 : startsWith(url, "http://") ? 7 : 0;
  if (schemeEnd == 0 || url.size() == schemeEnd) return false;
  // Unsigned, because as negative chars the bytes from 0x80 up would count as control characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

void setUrlOpenerProgram(const std::string& program) { opener() = program; }
const std::string& urlOpenerProgram() { return opener(); }

bool openUrl(const std::string& url) {
  if (!isOpenableUrl(url)) {
    FLUMO_LOGW("FLUMO: refusing to open a URL that is not a plain http(s) address");
    return false;
  }
  // The strings and the argument vector are built before the fork, so the child allocates nothing
  // for them.
  std::string program = opener();
  std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (child == 0) {
    ::close(report[0]);
    ::setsid();
    pid_t grandchild = ::fork();
    // The first child exits at once, which orphans the grandchild and leaves its reaping to the
    // system. Exit code 1 reports a failed second fork. _exit skips the exit handlers and stdio
    // buffers inherited from the game.
    if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
    int devnull = ::open("/dev/null", O_RDWR);
    if (devnull >= 0) ::dup2(devnull, STDIN_FILENO);
    ::execvp(argv[0], argv.data());
    // Saved at once, since write may change errno.
    int err = errno;
    ssize_t ignored = ::write(report[1], &err, sizeof err);
    (void)ignored;
    ::_exit(127);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t n;
  // This process has closed its own write end by now; otherwise the read would never see end of
  // file after a successful exec.
  while ((n = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    FLUMO_LOGW("FLUMO: cannot start the URL opener");
    return false;
  }
  if (n == static_cast<ssize_t>(sizeof err)) {
    FLUMO_LOGW("FLUMO: cannot start %s: %s", program.c_str(), std::strerror(err));
    return false;
  }
  return true;
}

}  // namespace platform
