// The desktop's native methods: what the phone app's own side does, done here.
#include <cstdlib>
#include <string>

#include "engine/base/log.h"
#include "platform/native_methods.h"
#include "platform/url_opener.h"

namespace platform {

void registerPlatformNativeMethods() {
  const char* setting = std::getenv("FLUMO_STORE_URL");
  std::string storeUrl = setting ? setting : "";
  registerNativeMethod("AppActivityProxy", "RateApp", "()V", [storeUrl] {
    if (storeUrl.empty()) {
      FLUMO_LOGI("FLUMO AppActivityProxy: no rating page set (FLUMO_STORE_URL)");
      return;
    }
    openUrl(storeUrl);
  });
}

}  // namespace platform
