// XXTEA block cipher and its length-word framing.
#include "engine/base/xxtea.h"

#include <bit>
#include <cstring>
#include <vector>

namespace engine {
namespace {

static_assert(std::endian::native == std::endian::little, "byte framing assumes a little-endian host");

constexpr std::uint32_t kDelta = 0x9E3779B9u;

inline std::uint32_t mix(std::uint32_t y, std::uint32_t z, std::uint32_t sum, std::size_t p, std::uint32_t e,
                         const XxteaKey& key) {
  return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key.k[(p & 3) ^ e] ^ z));
}

}  // namespace

XxteaKey xxteaKeyFromPhrase(std::string_view phrase) {
  std::uint8_t bytes[16] = {};
  std::memcpy(bytes, phrase.data(), phrase.size() < 16 ? phrase.size() : 16);
  XxteaKey key;
  std::memcpy(key.k, bytes, sizeof bytes);
  return key;
}

void xxteaEncipherWords(std::uint32_t* v, std::size_t n, const XxteaKey& key) {
  if (n < 2) return;
  std::uint32_t rounds = 6 + static_cast<std::uint32_t>(52 / n);
  std::uint32_t sum = 0;
  std::uint32_t z = v[n - 1];
  while (rounds-- > 0) {
    sum += kDelta;
    std::uint32_t e = (sum >> 2) & 3;
    std::size_t p = 0;
    for (; p < n - 1; ++p) {
      std::uint32_t y = v[p + 1];
      z = v[p] += mix(y, z, sum, p, e, key);
    }
    std::uint32_t y = v[0];
    z = v[n - 1] += mix(y, z, sum, p, e, key);
  }
}

void xxteaDecipherWords(std::uint32_t* v, std::size_t n, const XxteaKey& key) {
  if (n < 2) return;
  std::uint32_t rounds = 6 + static_cast<std::uint32_t>(52 / n);
  std::uint32_t sum = rounds * kDelta;
  std::uint32_t y = v[0];
  while (rounds-- > 0) {
    std::uint32_t e = (sum >> 2) & 3;
    std::size_t p = n - 1;
    for (; p > 0; --p) {
      std::uint32_t z = v[p - 1];
      y = v[p] -= mix(y, z, sum, p, e, key);
    }
    std::uint32_t z = v[n - 1];
    y = v[0] -= mix(y, z, sum, p, e, key);
    sum -= kDelta;
  }
}

Bytes xxteaEncrypt(const void* data, std::size_t size, const XxteaKey& key) {
  if (size == 0 || size > 0xFFFFFFF0u) return {};
  std::size_t n = (size + 3) / 4 + 1;
  std::vector<std::uint32_t> words(n, 0);
  std::memcpy(words.data(), data, size);
  words[n - 1] = static_cast<std::uint32_t>(size);
  xxteaEncipherWords(words.data(), n, key);
  Bytes out(n * 4);
  std::memcpy(out.data(), words.data(), out.size());
  return out;
}

std::optional<Bytes> xxteaDecrypt(const void* data, std::size_t size, const XxteaKey& key) {
  if (size < 8 || size % 4 != 0) return std::nullopt;
  std::size_t n = size / 4;
  std::vector<std::uint32_t> words(n);
  std::memcpy(words.data(), data, size);
  xxteaDecipherWords(words.data(), n, key);
  std::size_t m = words[n - 1];
  if (m + 7 < size || m + 4 > size) return std::nullopt;
  Bytes out(m);
  std::memcpy(out.data(), words.data(), m);
  return out;
}

}  // namespace engine
