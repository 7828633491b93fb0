// Checks for every value a client sends: ids, names, event fields, numbers in query strings, and
// the Base64 of slot data and feedback. Each returns nothing (or false) instead of throwing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// [A-Za-z0-9_-]{1,64}: player-visible ids, achievement ids, event ids, request ids.
bool isId(std::string_view text);
// [a-z_]{1,40}: analytics event names.
bool isEventName(std::string_view text);
// Valid UTF-8 of 1..maxChars code points with no control characters (no NUL, no line breaks).
bool isPrintableUtf8(std::string_view text, std::size_t maxChars, bool allowEmpty = false);

// A plain decimal number (no sign, no spaces) within [low, high].
std::optional<std::int64_t> parseDecimal(std::string_view text, std::int64_t low, std::int64_t high);

// Standard alphabet, '=' padding, length a multiple of four; nothing when it is not that.
std::optional<std::string> base64Decode(std::string_view text);
std::string base64Encode(std::string_view bytes);

}  // namespace server
