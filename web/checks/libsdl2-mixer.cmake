# libsdl2-mixer=2.6.2+dfsg-2 emscripten=3.1.6~dfsg-5
set(HAVE_FORK "1" CACHE INTERNAL "")
