// The engine's XXTEA against values from an independent implementation, and its framing rules.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "engine/base/xxtea.h"

namespace {

// Expected values below come from a separate reference written in Python from the published description
// of corrected block TEA (Wheeler and Needham, 1998), run once when these tests were written. The first
// one is also the widely published vector for an all-zero key and block.
TEST(Xxtea, RawBlockMatchesReference) {
  struct Case {
    std::vector<std::uint32_t> plain;
    engine::XxteaKey key;
    std::vector<std::uint32_t> cipher;
  };
  const Case cases[] = {
      {{0, 0}, {{0, 0, 0, 0}}, {0x053704ab, 0x575d8c80}},
      {{0x11111111, 0x22222222, 0x33333333},
       {{0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210}},
       {0xbe10fe5e, 0x4f74b2c2, 0x3c1f9983}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> v = c.plain;
    engine::xxteaEncipherWords(v.data(), v.size(), c.key);
    EXPECT_EQ(v, c.cipher);
    engine::xxteaDecipherWords(v.data(), v.size(), c.key);
    EXPECT_EQ(v, c.plain);
  }
}

TEST(Xxtea, FramedRecordMatchesReference) {
  // A fresh progress record after the one-time undo step, under the game's key phrase.
  std::uint8_t rec[1312] = {};
  rec[0] = 1;
  rec[20] = 1;
  const std::uint32_t magic = 2046481;
  std::memcpy(rec + 1044, &magic, 4);
  rec[1076] = 0x00;
  rec[1077] = 0x04;  // 1024
  rec[1078] = 1;
  engine::Bytes out = engine::xxteaEncrypt(rec, sizeof rec, engine::xxteaKeyFromPhrase("Blue kettle at noon"));
  ASSERT_EQ(out.size(), 1316u);
  const std::uint8_t head[16] = {0x1f, 0xa4, 0x9c, 0x5c, 0x6c, 0xad, 0x36, 0x71,
                                 0xb2, 0xe5, 0x73, 0xce, 0x07, 0x2b, 0x14, 0x54};
  const std::uint8_t tail[16] = {0xb0, 0x71, 0xee, 0xb8, 0x00, 0x24, 0x1c, 0x94,
                                 0x47, 0x62, 0x4d, 0x50, 0x1f, 0x82, 0x0e, 0x77};
  EXPECT_EQ(0, std::memcmp(out.data(), head, 16));
  EXPECT_EQ(0, std::memcmp(out.data() + 1300, tail, 16));
  EXPECT_EQ(std::accumulate(out.begin(), out.end(), 0u), 167266u);
}

TEST(Xxtea, ShortPlaintextAndShortKeyPhrase) {
  engine::Bytes out = engine::xxteaEncrypt("hello", 5, engine::xxteaKeyFromPhrase("short"));
  const engine::Bytes expected = {0xf9, 0x52, 0x28, 0x3b, 0xbd, 0x57, 0xa2, 0x29, 0x9a, 0x23, 0xd8, 0xfd};
  EXPECT_EQ(out, expected);
  auto back = engine::xxteaDecrypt(out.data(), out.size(), engine::xxteaKeyFromPhrase("short"));
  ASSERT_TRUE(back);
  EXPECT_EQ(std::string(back->begin(), back->end()), "hello");
}

TEST(Xxtea, OnlyTheFirstSixteenKeyBytesCount) {
  auto a = engine::xxteaKeyFromPhrase("Blue kettle at noon");
  auto b = engine::xxteaKeyFromPhrase("Blue kettle at n");
  EXPECT_EQ(0, std::memcmp(a.k, b.k, 16));
  EXPECT_EQ(a.k[0], 0x65756c42u);  // "Blue" little-endian
}

TEST(Xxtea, DecipherRejectsBadFraming) {
  auto key = engine::xxteaKeyFromPhrase("Blue kettle at noon");
  auto other = engine::xxteaKeyFromPhrase("another phrase!!");
  std::uint8_t plain[64];
  for (int i = 0; i < 64; ++i) plain[i] = static_cast<std::uint8_t>(i * 7);
  engine::Bytes good = engine::xxteaEncrypt(plain, sizeof plain, key);
  ASSERT_EQ(good.size(), 68u);

  EXPECT_FALSE(engine::xxteaDecrypt(good.data(), good.size(), other));
  EXPECT_FALSE(engine::xxteaDecrypt(good.data(), good.size() - 1, key));  // not whole words
  EXPECT_FALSE(engine::xxteaDecrypt(good.data(), 4, key));                // a single word
  EXPECT_FALSE(engine::xxteaDecrypt(nullptr, 0, key));

  // The length word may claim total - 7 .. total - 4 bytes, nothing else.
  for (std::uint32_t m : {60u, 61u, 64u, 65u}) {
    std::uint32_t words[17] = {};
    words[16] = m;
    engine::xxteaEncipherWords(words, 17, key);
    bool accepted = engine::xxteaDecrypt(words, sizeof words, key).has_value();
    EXPECT_EQ(accepted, m >= 61 && m <= 64) << m;
  }
}

}  // namespace
