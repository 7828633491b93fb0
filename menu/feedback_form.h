// The body of the feedback post: rating, screen, level and the Base64 comment as an HTML form.
// Values are percent-encoded so that a form decoder gets back exactly what was sent ("+" in Base64
// would otherwise arrive as a space).
#pragma once
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kFeedbackVersion = "Mar 13 2021";
inline constexpr const char* kFeedbackPath = "/feedback/index.php";
inline constexpr const char* kFeedbackContentType = "Content-Type: application/x-www-form-urlencoded";

struct FeedbackLevel {
  int pack = 0, system = 0, level = 0;
};

// Everything but letters, digits and "-._~" becomes %XX.
std::string percentEncode(std::string_view value);

// base64Comment: the encoder's output (line breaks are dropped here), or nothing when the comment
// could not be encoded, which leaves the "text" field out.
std::string buildFeedbackForm(std::string_view version, int rating, int frameWidth, int frameHeight,
                              FeedbackLevel level, const std::optional<std::string>& base64Comment);
