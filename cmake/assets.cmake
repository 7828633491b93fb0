# Assets built from sources at build time into ${CMAKE_BINARY_DIR}/assets:
#   assets/<bucket>/      pictures and their atlases, bitmap font pages, sprite sheets (buckets 36, 72, 108, 144)
#   assets/sound.ogg/     synthesised sounds
#   assets/fonts/         the TTF fonts
# The game adds assets/<bucket>/ and assets/ to its search paths.
set(FLUMO_ASSETS_DIR "${CMAKE_BINARY_DIR}/assets")
set(FLUMO_BUCKETS 36 72 108 144)
# A second build of the same sources (the sanitizer build) can take the assets another build made
# instead of making them again: with FLUMO_ASSETS_FROM=DIR (that build's assets/ folder), assets/
# here is a link to DIR and only the asset tools are built (their tests run them).
set(FLUMO_ASSETS_FROM "" CACHE PATH "Take the built assets from this folder instead of building them")
if(FLUMO_ASSETS_FROM)
  get_filename_component(flumo_assets_from "${FLUMO_ASSETS_FROM}" ABSOLUTE)
  if(NOT EXISTS "${flumo_assets_from}/36")
    message(FATAL_ERROR "FLUMO_ASSETS_FROM: no built assets in ${flumo_assets_from}")
  endif()
  if(IS_DIRECTORY "${FLUMO_ASSETS_DIR}" AND NOT IS_SYMLINK "${FLUMO_ASSETS_DIR}")
    file(REMOVE_RECURSE "${FLUMO_ASSETS_DIR}")
  endif()
  file(CREATE_LINK "${flumo_assets_from}" "${FLUMO_ASSETS_DIR}" SYMBOLIC)
endif()
include(cmake/assets_pictures.cmake OPTIONAL)
include(cmake/assets_atlases.cmake OPTIONAL)
include(cmake/assets_media.cmake OPTIONAL)
