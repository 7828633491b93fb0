// Reading the server's JSON answers without exceptions: a parse that fails, a missing field or
// a field of the wrong type all come out as "nothing", never as a throw across the frame loop.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform::online_json {

using Json = nlohmann::json;

// The document, or nothing when the text is not one JSON object.
inline std::optional<Json> parseObject(const std::string& text) {
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

inline std::optional<std::string> getString(const Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

inline std::optional<std::int64_t> getInt(const Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<std::int64_t>();
}

inline std::optional<bool> getBool(const Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

// The server's one-line reason ({"error": "..."}), or the fallback.
inline std::string errorText(const std::string& body, const std::string& fallback) {
  if (auto j = parseObject(body))
    if (auto e = getString(*j, "error")) return *e;
  return fallback;
}

}  // namespace platform::online_json
