# Pictures: every assets/pictures/<name>.svg is rendered to <name>.png in each bucket folder of
# ${FLUMO_ASSETS_DIR} at 1x, 2x, 3x and 4x of its designed size (the SVG's own width and height,
# in whole points, which the manifest lists too). One rule per picture, depending on its source
# only, so an edit re-renders just that picture and make -j renders many at once.

find_program(FLUMO_RSVG_CONVERT rsvg-convert REQUIRED)

file(GLOB FLUMO_PICTURE_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/pictures/*.svg")
set(FLUMO_RENDER_PICTURE "${PROJECT_SOURCE_DIR}/tools/assets/render_picture.sh")
if(FLUMO_ASSETS_FROM)
  add_custom_target(flumo_pictures)
  return()
endif()

set(FLUMO_PICTURE_OUTPUTS)
foreach(svg IN LISTS FLUMO_PICTURE_SOURCES)
  get_filename_component(name "${svg}" NAME_WE)
  set(outputs)
  foreach(bucket IN LISTS FLUMO_BUCKETS)
    list(APPEND outputs "${FLUMO_ASSETS_DIR}/${bucket}/${name}.png")
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND sh "${FLUMO_RENDER_PICTURE}" "${FLUMO_RSVG_CONVERT}" "${svg}" "${FLUMO_ASSETS_DIR}"
            "${name}" ${FLUMO_BUCKETS}
    DEPENDS "${svg}" "${FLUMO_RENDER_PICTURE}"
    COMMENT "Picture ${name}.png"
    VERBATIM)
  list(APPEND FLUMO_PICTURE_OUTPUTS ${outputs})
endforeach()

add_custom_target(flumo_pictures ALL DEPENDS ${FLUMO_PICTURE_OUTPUTS})
