// A run of raw bytes: what files, ciphers and codecs hand each other.
#pragma once
#include <cstdint>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;

}  // namespace engine
