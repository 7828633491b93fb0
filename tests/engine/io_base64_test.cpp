// Base64: the RFC 4648 vectors both ways, every byte value, and malformed input refused.
#include <gtest/gtest.h>

#include "engine/base/base64.h"

namespace engine {
namespace {

TEST(Base64, Rfc4648Vectors) {
  // The lengths 0 to 6 cover each remainder by three: one byte left over gives two padding signs,
  // two bytes give one, none gives none.
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (auto [plain, coded] : vectors) {
    EXPECT_EQ(base64Encode(std::string(plain)), coded);
    auto back = base64Decode(coded);
    ASSERT_TRUE(back) << coded;
    EXPECT_EQ(std::string(back->begin(), back->end()), plain);
  }
}

TEST(Base64, AllBytesRoundTripAndUseTheStandardAlphabet) {
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
  std::string coded = base64Encode(all.data(), all.size());
  // 256 bytes make 86 groups of three, the last one padded, and 86 * 4 = 344.
  EXPECT_EQ(coded.size(), 344u);
  EXPECT_NE(coded.find('+'), std::string::npos);
  EXPECT_NE(coded.find('/'), std::string::npos);
  EXPECT_EQ(coded.find('\n'), std::string::npos);
  EXPECT_EQ(base64Decode(coded), all);
  // The bits 111110 111111 1111 are 62, 63 and, filled up with two zeros, 60: the characters +, /
  // and 8.
  EXPECT_EQ(base64Encode("\xfb\xff"), "+/8=");
}

TEST(Base64, MalformedInputIsRefused) {
  // "Zh==" has set bits beyond its one byte, where "Zg==" has zeros; "Z===" carries only six bits,
  // and the last has padding in the middle.
  for (const char* bad : {"Zg=", "Zm9v!A==", "Zh==", "Z===", "Zg==Zg=="}) EXPECT_FALSE(base64Decode(bad)) << bad;
}

}  // namespace
}  // namespace engine
