// Tokens, link codes and their digests.
#include "server/auth.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace server {

namespace {

void randomBytes(unsigned char* out, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = getrandom(out + got, size - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("getrandom failed");
    }
    got += std::size_t(n);
  }
}

bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string newToken() {
  unsigned char bytes[32];
  randomBytes(bytes, sizeof bytes);
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  token.reserve(64);
  for (unsigned char b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

std::string newLinkCode() {
  const unsigned n = unsigned(kLinkCodeAlphabet.size());
  const unsigned limit = 256 - 256 % n;  // rejection keeps every character equally likely
  std::string code;
  while (code.size() < 6) {
    unsigned char pool[16];
    randomBytes(pool, sizeof pool);
    for (unsigned char b : pool) {
      if (b < limit && code.size() < 6) code += kLinkCodeAlphabet[b % n];
    }
  }
  return code;
}

std::string sha256(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr) != 1 || size != 32)
    throw std::runtime_error("SHA-256 failed");
  return std::string(reinterpret_cast<const char*>(digest), size);
}

std::optional<std::string> bearerToken(std::string_view header) {
  constexpr std::string_view kScheme = "Bearer ";
  if (header.substr(0, kScheme.size()) != kScheme) return std::nullopt;
  std::string_view token = header.substr(kScheme.size());
  if (token.size() != 64) return std::nullopt;
  for (char c : token)
    if (!isLowerHex(c)) return std::nullopt;
  return std::string(token);
}

std::optional<std::string> normalizeLinkCode(std::string_view typed) {
  if (typed.size() != 6) return std::nullopt;
  std::string code;
  for (char c : typed) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (kLinkCodeAlphabet.find(c) == std::string_view::npos) return std::nullopt;
    code += c;
  }
  return code;
}

}  // namespace server
