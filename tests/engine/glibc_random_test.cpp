// The browser build's rand() must be glibc's, value for value, or a seed would give the browser
// another board than the desktop and flumo-tool.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backend/web/glibc_random.h"

TEST(GlibcRandom, GivesGlibcsSequenceForEverySeed) {
  for (unsigned seed : {0u, 1u, 7u, 12345u, 1700000000u, 2147483647u, 4294967295u}) {
    std::srand(seed);
    engine::web::GlibcRandom ours(seed);
    for (int i = 0; i < 20000; ++i) ASSERT_EQ(ours.next(), std::rand()) << "seed " << seed << ", draw " << i;
  }
  // Seeding again restarts the sequence.
  engine::web::GlibcRandom again(5);
  const int first = again.next();
  again.next();
  again.seed(5);
  EXPECT_EQ(again.next(), first);
}
