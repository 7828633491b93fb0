// The game's entry point in the browser: the page chose the canvas's size in device pixels; the
// browser's app shell runs the application object with analytics lines also on the console
// (or sent to the game service, when the page names one).
#include <emscripten.h>

#include "app/game_app.h"
#include "engine/backend/web/web_shell.h"
#include "platform/analytics_client.h"
#include "platform/console_analytics.h"
#include "platform/online_session.h"

EM_JS(int, pageFrameWidth, (), { return Module.flumoPage.frameWidth; });
EM_JS(int, pageFrameHeight, (), { return Module.flumoPage.frameHeight; });

int main() {
  // With a game service named (FLUMO_SERVICES_URL) its online analytics client stays installed.
  static platform::ConsoleAnalytics analytics;
  if (platform::servicesUrlFromEnvironment().empty()) platform::setAnalyticsClient(&analytics);
  engine::BrowserOptions options;
  options.frameWidth = pageFrameWidth();
  options.frameHeight = pageFrameHeight();
  static GameApp app;
  return engine::runBrowserApp(app, options);
}
