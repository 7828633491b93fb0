# pugixml=1.13-0.2 emscripten=3.1.6~dfsg-5
