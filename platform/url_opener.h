// Opening a web page with the desktop's URL opener, started with a fixed argument vector
// (never through a shell), so nothing in the URL can change what runs.
#pragma once
#include <string>

namespace platform {

// Only http and https URLs without spaces or control characters are opened.
bool isOpenableUrl(const std::string& url);
// Starts "<opener> <url>" detached; false when the URL is refused or the opener cannot start.
bool openUrl(const std::string& url);
// The opener program ("xdg-open" by default, looked up in PATH).
void setUrlOpenerProgram(const std::string& program);
const std::string& urlOpenerProgram();

}  // namespace platform
