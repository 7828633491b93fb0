// Feedback form builder.
#include "menu/feedback_form.h"

namespace {

bool isUnreserved(unsigned char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' ||
         ch == '.' || ch == '_' || ch == '~';
}

// Drops only CR LF pairs. A lone CR or LF stays in the text and is later sent as %0D or %0A.
std::string withoutCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace

std::string percentEncode(std::string_view value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size() * 3);
  // Reading the bytes as unsigned keeps those above 127 positive, so ch >> 4 stays within kHex.
  // "+" is 0x2B and becomes "%2B"; a UTF-8 letter becomes one %XX for each of its bytes.
  for (unsigned char ch : value) {
    if (isUnreserved(ch)) {
      out += char(ch);
    } else {
      out += '%';
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    }
  }
  return out;
}

// Only the version and the comment need encoding; the other values are digits, "x" and "-", which
// pass through a form unchanged.
std::string buildFeedbackForm(std::string_view version, int rating, int frameWidth, int frameHeight,
                              FeedbackLevel level, const std::optional<std::string>& base64Comment) {
  std::string form = "game=flumo&version=" + percentEncode(version);
  form += "&rate=" + std::to_string(rating);
  form += "&resoluton=" + std::to_string(frameWidth) + "x" + std::to_string(frameHeight);
  form += "&level=" + std::to_string(level.pack) + "-" + std::to_string(level.system) + "-" +
          std::to_string(level.level);
  if (base64Comment) form += "&text=" + percentEncode(withoutCrLf(*base64Comment));
  return form;
}
