#!/bin/sh
# Runs a test program inside a virtual X server with a screen smaller than the device frame (so
# the window shows the frame scaled). Exits 77, which CTest counts as skipped, where no X server
# can be started here.
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "skipped: xvfb-run is not installed"
  exit 77
fi
if ! xvfb-run -a -s "-screen 0 1280x1024x24" true >/dev/null 2>&1; then
  echo "skipped: Xvfb cannot start here"
  exit 77
fi
unset SDL_VIDEODRIVER
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
