// The app's native methods, found by class, name and signature, as the bridge calls them.
// The desktop methods are registered on first use; tests may add or remove methods.
#pragma once
#include <functional>
#include <string>

namespace platform {

// A static method without arguments or result (signature "()V").
using NativeMethod = std::function<void()>;

void registerNativeMethod(const std::string& className, const std::string& name,
                          const std::string& signature, NativeMethod method);
void unregisterNativeMethod(const std::string& className, const std::string& name,
                            const std::string& signature);
// The method, or nullptr when none is registered under exactly these three strings.
const NativeMethod* findNativeMethod(const std::string& className, const std::string& name,
                                     const std::string& signature);

// Registers what this platform provides (the desktop: "AppActivityProxy" "RateApp" "()V").
void registerPlatformNativeMethods();

}  // namespace platform
