// The app bridge: native methods by name and signature, and the desktop's URL opener.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/native_methods.h"
#include "platform/url_opener.h"
#include "services/app_activity_proxy.h"
#include "test_support.h"

namespace {

// The opener program and the native method table are global to the process, so whatever a test
// changes there would reach the next test unless TearDown puts it back.
class AppBridgeTest : public flumo_test::DataDirTest {
 protected:
  // Removes the test's RateApp before the platform methods are registered again, so a lambda that
  // captured a test's local variable cannot stay behind in the table.
  void TearDown() override {
    platform::setUrlOpenerProgram("xdg-open");
    platform::unregisterNativeMethod("AppActivityProxy", "RateApp", "()V");
    platform::registerPlatformNativeMethods();
    DataDirTest::TearDown();
  }

  // A stand-in opener that writes its arguments, one per line, to args.txt.
  std::string fakeOpener() {
    std::string script = path("opener.sh");
    // The argument count goes first, then the arguments. The script writes to args.tmp and renames
    // it, so the polling reader can never find a half-written args.txt.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << path("args.tmp") << "\"\nmv \""
                          << path("args.tmp") << "\" \"" << path("args.txt") << "\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
  }
  std::string waitForArgs() {
    // Polls for up to 500 * 10 ms = 5 s, since the opener runs as a separate process. On a timeout
    // the file cannot be opened and the result is an empty string, which fails the caller's
    // comparison.
    for (int i = 0; i < 500 && !std::filesystem::exists(path("args.txt")); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(path("args.txt"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// Lookup needs class, method and signature to match together; changing just one of them yields
// null.
TEST_F(AppBridgeTest, DesktopRegistersRateApp) {
  EXPECT_NE(platform::findNativeMethod("AppActivityProxy", "RateApp", "()V"), nullptr);
  EXPECT_EQ(platform::findNativeMethod("AppActivityProxy", "RateApp", "(I)V"), nullptr);
  EXPECT_EQ(platform::findNativeMethod("AppActivity", "RateApp", "()V"), nullptr);
}

TEST_F(AppBridgeTest, RateAppCallsTheRegisteredMethodOrLogsWhenThereIsNone) {
  int calls = 0;
  // Takes the place of the desktop's own RateApp, so the count shows that the proxy looks the
  // method up by name.
  platform::registerNativeMethod("AppActivityProxy", "RateApp", "()V", [&] { ++calls; });
  AppActivityProxy::RateApp();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(logged("FLUMO AppActivityProxy: Could not load method information. Wrong signature?"));

  platform::unregisterNativeMethod("AppActivityProxy", "RateApp", "()V");
  AppActivityProxy::RateApp();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(logged("FLUMO AppActivityProxy: Could not load method information. Wrong signature?"));
}

TEST_F(AppBridgeTest, UrlReachesTheOpenerAsOneArgumentUntouchedByAnyShell) {
  platform::setUrlOpenerProgram(fakeOpener());
  // Full of characters a shell would act on. If one parsed the line, the argument would be split
  // or changed, or touch would create a file named pwned, which is looked for in both the data
  // folder and the working directory.
  std::string url = "https://store.example/app?id=flumo&x=$(touch${IFS}pwned);`id`|true";
  ASSERT_TRUE(platform::openUrl(url));
  EXPECT_EQ(waitForArgs(), "1\n" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(AppBridgeTest, DesktopRateAppOpensTheStorePageFromTheSetting) {
  platform::setUrlOpenerProgram(fakeOpener());
  ::setenv("FLUMO_STORE_URL", "https://store.example/details?id=flumo", 1);
  // The setting is read during registration: the variable is already unset when RateApp runs, yet
  // the page still opens.
  platform::registerPlatformNativeMethods();
  ::unsetenv("FLUMO_STORE_URL");
  AppActivityProxy::RateApp();
  EXPECT_EQ(waitForArgs(), "1\nhttps://store.example/details?id=flumo\n");

  // The first call's output must go, or the check at the end would find it.
  std::filesystem::remove(path("args.txt"));
  platform::registerPlatformNativeMethods();
  AppActivityProxy::RateApp();
  EXPECT_TRUE(logged("FLUMO AppActivityProxy: no rating page set (FLUMO_STORE_URL)"));
  // Absence cannot be polled for, so this gives an opener started by mistake some time to write
  // its file.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(std::filesystem::exists(path("args.txt")));
}

// Accepted addresses need http or https, something after the slashes, and no space or line break.
// A value such as "--help" would reach the opener as an option.
TEST_F(AppBridgeTest, OnlyPlainWebAddressesAreOpened) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://store.example/details?id=flumo", true},
      {"http://store.example/", true},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"--help", false},
      {"javascript:alert(1)", false},
      {"https://store.example/a b", false},
      {"https://store.example/\n--x", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::isOpenableUrl(c.url), c.ok) << c.url;

  // openUrl must apply the same rule itself and return false without starting the program.
  platform::setUrlOpenerProgram(fakeOpener());
  EXPECT_FALSE(platform::openUrl("file:///etc/passwd"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(std::filesystem::exists(path("args.txt")));
}

// The failed start must show in the return value as well as in the log, so a caller can react at
// once.
TEST_F(AppBridgeTest, AMissingOpenerIsReportedAsFailure) {
  platform::setUrlOpenerProgram(path("no-such-opener"));
  EXPECT_FALSE(platform::openUrl("https://store.example/"));
  EXPECT_NE(engine::capturedLog().find("FLUMO: cannot start"), std::string::npos);
}

}  // namespace
