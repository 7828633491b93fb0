# Assets built from sources at build time into ${CMAKE_BINARY_DIR}/assets:
#   assets/<bucket>/      pictures and their atlases, bitmap font pages, sprite sheets (buckets 36, 72, 108, 144)
#   assets/sound.ogg/     synthesised sounds
#   assets/fonts/         the TTF fonts
# The game adds assets/<bucket>/ and assets/ to its search paths.
set(FLUMO_ASSETS_DIR "${CMAKE_BINARY_DIR}/assets")
set(FLUMO_BUCKETS 36 72 108 144)
include(cmake/assets_pictures.cmake OPTIONAL)
include(cmake/assets_atlases.cmake OPTIONAL)
include(cmake/assets_media.cmake OPTIONAL)
