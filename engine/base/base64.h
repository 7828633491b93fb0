// Base64 with the standard alphabet and '=' padding, no line breaks.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "engine/base/bytes.h"

namespace engine {

std::string base64Encode(const void* data, std::size_t size);
inline std::string base64Encode(const std::string& s) { return base64Encode(s.data(), s.size()); }
// Nothing when the text is not canonical padded Base64.
std::optional<Bytes> base64Decode(const std::string& text);

}  // namespace engine
