// XXTEA (corrected block TEA) with the engine's byte framing: the plaintext, zero-padded to whole
// little-endian words, gets one more word holding its length in bytes, and the words are enciphered
// in place. Deciphering checks that length word before it hands anything back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/bytes.h"

namespace engine {

// A 128-bit key from a phrase: its first 16 bytes as four little-endian words, zero-padded.
struct XxteaKey {
  std::uint32_t k[4];
};
XxteaKey xxteaKeyFromPhrase(std::string_view phrase);

// The raw block cipher on n words (n >= 2; shorter blocks are left as they are).
void xxteaEncipherWords(std::uint32_t* v, std::size_t n, const XxteaKey& key);
void xxteaDecipherWords(std::uint32_t* v, std::size_t n, const XxteaKey& key);

// Framed forms. Encrypting 0 bytes gives an empty result. Decrypting gives nothing when the data is not
// a whole number of words (at least two) or the length word m fails total - 7 <= m <= total - 4.
Bytes xxteaEncrypt(const void* data, std::size_t size, const XxteaKey& key);
std::optional<Bytes> xxteaDecrypt(const void* data, std::size_t size, const XxteaKey& key);

}  // namespace engine
