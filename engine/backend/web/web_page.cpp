// The C++ side of the page glue: each call is one line of script into web/page.js's
// Module.flumoPage, which owns the page's state.
#include "engine/backend/web/web_page.h"

#include <emscripten.h>

namespace engine::web {
namespace {

EM_JS(int, pageTakeTypedText, (char* out, int capacity), {
  const text = Module.flumoPage.takeTypedText(capacity - 1);
  if (text === null) return 0;
  stringToUTF8(text, out, capacity);
  return 1;
});
EM_JS(int, pageTextFieldOwnsTyping, (), { return Module.flumoPage.textFieldFocused() ? 1 : 0; });
EM_JS(void, pageSetTextFieldActive, (int active), { Module.flumoPage.setTextFieldActive(!!active); });
EM_JS(int, pageTakeBackPresses, (), { return Module.flumoPage.takeBackPresses(); });
EM_JS(int, pageTakeHidden, (), { return Module.flumoPage.takeHidden() ? 1 : 0; });
EM_JS(int, pageTakeBlurred, (), { return Module.flumoPage.takeBlurred() ? 1 : 0; });
EM_JS(void, pageCanvasSized, (int w, int h), { Module.flumoPage.canvasSized(w, h); });
EM_JS(void, pageFrameShown, (), { Module.flumoPage.frameShown(); });
EM_JS(void, pageSyncStorage, (), { Module.flumoPage.syncStorage(); });
EM_JS(void, pageGameEnded, (), { Module.flumoPage.gameEnded(); });
EM_JS(int, pageFileReady, (const char* path), { return Module.flumoPage.fileReady(UTF8ToString(path)) ? 1 : 0; });
EM_JS(int, pageLateFilesArrived, (), { return Module.flumoPage.lateFilesArrived(); });

// Holds 255 bytes of UTF-8 and the terminator; the next piece overwrites it, so callers must use
// or copy the text first.
char gTyped[256];
// However many requests come between two flushes, they cost one sync.
bool gSyncAsked = false;

}  // namespace

const char* takeTypedText() { return pageTakeTypedText(gTyped, sizeof gTyped) ? gTyped : nullptr; }
bool textFieldOwnsTyping() { return pageTextFieldOwnsTyping() != 0; }
void setTextFieldActive(bool active) { pageSetTextFieldActive(active ? 1 : 0); }
int takeBackPresses() { return pageTakeBackPresses(); }
bool takePageHidden() { return pageTakeHidden() != 0; }
bool takePageBlurred() { return pageTakeBlurred() != 0; }
void canvasSized(int width, int height) { pageCanvasSized(width, height); }

void frameShown() {
  static bool shown = false;
  // The frame loop calls this after every drawn frame, but the page is told once.
  if (shown) return;
  shown = true;
  pageFrameShown();
}

void requestStorageSync() { gSyncAsked = true; }

void flushStorageSync() {
  if (!gSyncAsked) return;
  gSyncAsked = false;
  pageSyncStorage();
}

void gameEnded() { pageGameEnded(); }

bool fileReady(const std::string& path) { return pageFileReady(path.c_str()) != 0; }
int lateFilesArrived() { return pageLateFilesArrived(); }

}  // namespace engine::web
