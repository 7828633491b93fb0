# chipmunk=7.0.3-5 emscripten=3.1.6~dfsg-5
