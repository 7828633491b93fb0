// Pictures packed into atlases at build time. A bucket folder may hold "atlases.txt", a list of
// sprite sheets whose frames are named after the pictures they hold ("line1.png"). A picture
// is drawn from its atlas frame when the folder its file resolves to has one (so a picture of
// another folder, or one added after the atlases were built, is its own texture as before).
#pragma once
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/2d/sprite_frame.h"

namespace engine {

// The atlas frame of a picture name, or null when no atlas beside the picture holds it. The
// atlases of a folder load on the first lookup there and go with the director's reset.
SpriteFrame* atlasFrameForPicture(const std::string& name);

// The sheet names of an "atlases.txt": one plain file name a line (a "\r" before the line end is
// dropped), each once, in order. Lines that are paths or not names are left out and counted in
// *refused.
std::vector<std::string> parseAtlasIndex(const std::string& text, int* refused = nullptr);

// The frame's pixels, cut from its atlas page (for tracing meshes); false when unreadable.
bool atlasFramePixels(const SpriteFrame& frame, Image& out);

}  // namespace engine
