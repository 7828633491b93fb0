// The bridge class: each static call finds its native method and runs it.
#include "services/app_activity_proxy.h"

#include "engine/base/log.h"
#include "platform/native_methods.h"

void AppActivityProxy::RateApp() {
  const platform::NativeMethod* method = platform::findNativeMethod("AppActivityProxy", "RateApp", "()V");
  if (!method || !*method) {
    FLUMO_LOGE("FLUMO AppActivityProxy: Could not load method information. Wrong signature?");
    return;
  }
  (*method)();
}
