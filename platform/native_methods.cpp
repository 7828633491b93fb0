// The registry of native methods.
#include "platform/native_methods.h"

#include <map>
#include <tuple>

namespace platform {
namespace {

using Key = std::tuple<std::string, std::string, std::string>;

// Keeps the map in a function-local static, so it exists on the first call whatever the
// initialisation order of other static objects.
std::map<Key, NativeMethod>& registry() {
  static std::map<Key, NativeMethod> methods;
  static bool installed = false;
  if (!installed) {
    // Set before the call below: each registerNativeMethod made during it re-enters registry(),
    // and must find the flag true or the calls would recurse without end.
    installed = true;
    registerPlatformNativeMethods();
  }
  return methods;
}

}  // namespace

void registerNativeMethod(const std::string& className, const std::string& name,
                          const std::string& signature, NativeMethod method) {
  // Registering the same three strings again replaces the earlier method.
  registry()[Key{className, name, signature}] = std::move(method);
}

void unregisterNativeMethod(const std::string& className, const std::string& name,
                            const std::string& signature) {
  registry().erase(Key{className, name, signature});
}

const NativeMethod* findNativeMethod(const std::string& className, const std::string& name,
                                     const std::string& signature) {
  auto& r = registry();
  auto it = r.find(Key{className, name, signature});
  // The pointer leads into the map: adding other methods leaves it valid, erasing this entry does
  // not.
  return it == r.end() ? nullptr : &it->second;
}

}  // namespace platform
