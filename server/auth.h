// Secrets of the service: player tokens and link codes come from the kernel's random source and
// only their SHA-256 digests ever reach the store or a log.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace server {

// 32 random bytes from getrandom(), as 64 lowercase hex characters.
std::string newToken();
// Six characters from kLinkCodeAlphabet, uniformly drawn.
std::string newLinkCode();
inline constexpr std::string_view kLinkCodeAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

// The raw 32-byte SHA-256 digest (what the store keys on).
std::string sha256(std::string_view data);

// The token of an "Authorization: Bearer <token>" header, when it has the token's exact form.
std::optional<std::string> bearerToken(std::string_view header);
// A code as typed on the other device, upper-cased; nothing when it cannot be a code.
std::optional<std::string> normalizeLinkCode(std::string_view typed);

}  // namespace server
