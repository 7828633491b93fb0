// The bridge to the app's native side: static calls looked up by name and signature in the
// registry of native methods (platform/native_methods.h).
#pragma once

class AppActivityProxy {
 public:
  // Opens the store's rating page for the app; logs a line when the platform has no such method.
  static void RateApp();
};
