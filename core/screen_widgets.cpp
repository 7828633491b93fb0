// Until polygon sprites land, a mesh is its picture drawn as one quad.
#include "core/screen_widgets.h"

using engine::Ref;

PictureMesh tracePictureMesh(const char* picture) { return {picture, true}; }

Ref<engine::Sprite> spriteWithMesh(const PictureMesh& mesh) { return engine::Sprite::create(mesh.picture); }

void setSpriteMesh(engine::Sprite* sprite, const PictureMesh& mesh) { sprite->setTexture(mesh.picture); }
