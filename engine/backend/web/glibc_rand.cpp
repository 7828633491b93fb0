// srand() and rand() of the browser build: glibc's generator instead of the browser C library's,
// so that a seed gives the same boards and packs as on the desktop (and as flumo-tool computes).
// Linked before the C library, these two take the place of its own.
#include <cstdlib>

#include "engine/backend/web/glibc_random.h"

namespace {

engine::web::GlibcRandom gRandom;

}  // namespace

extern "C" void srand(unsigned seed) { gRandom.seed(seed); }
extern "C" int rand(void) { return gRandom.next(); }
