// What the engine asks of the page around the canvas (its script is web/page.js): the page's
// text field that a phone's keyboard types into, the browser's back button, the tab being
// hidden or losing the focus, persisting the data folder into the browser's storage, the files
// that arrive after the first frame, and the end of the game.
#pragma once
#include <string>

namespace engine::web {

// Text typed into the page's text field since the last call, a piece at a time; null when
// there is none. The text stays valid until the next call.
const char* takeTypedText();
// Whether the page's text field has the keyboard (its text arrives through takeTypedText, not
// as SDL's text events).
bool textFieldOwnsTyping();
// Shows (focuses) or hides the page's text field while a text box edits.
void setTextFieldActive(bool active);
// Presses of the browser's back button since the last call.
int takeBackPresses();
// Whether the tab was hidden since the last call.
bool takePageHidden();
// Whether the page lost the focus (another window or tab took it) since the last call.
bool takePageBlurred();
// The canvas now has this many pixels; the page keeps showing it at its ratio.
void canvasSized(int width, int height);

// The first frame is on the canvas: the page takes its loading bar away.
void frameShown();

// Asks for the data folder to be written to the browser's storage at the end of this frame.
void requestStorageSync();
// Runs the sync asked for (one at a time; a request during a sync runs another after it).
void flushStorageSync();

// The game ended (the back key on the main menu): the page says so.
void gameEnded();

// Whether a file the page lists as coming after the first frame has arrived (every other file
// is ready); reading one that has not waits for it. The hook of engine/io/file_utils.h.
bool fileReady(const std::string& path);
// How many of those files have arrived so far.
int lateFilesArrived();

}  // namespace engine::web
