# libsdl2-image=2.6.3+dfsg-1 emscripten=3.1.6~dfsg-5
