# Atlases: every picture of a bucket folder is packed by flumo-atlas (tools/assets/atlas/) into
# the atlas its name is given in assets/atlases.tsv (the "other" atlas when it is not named), as
# <bucket>/atlas-<name>-<n>.png with a property list, and <bucket>/atlases.txt lists them. The
# game takes a picture's frame from its atlas and keeps the single file for everything else.
# One command per bucket; it reruns when a picture, the table or the packer changes.

find_package(PNG)
if(NOT PNG_FOUND)
  message(STATUS "No libpng: pictures are not packed into atlases (the game draws the single files)")
  return()
endif()
# The packing itself is a library of its own, which the asset tests use too.
add_library(flumo_atlas_pack STATIC "${PROJECT_SOURCE_DIR}/tools/assets/atlas/pack.cpp")
target_include_directories(flumo_atlas_pack PUBLIC "${PROJECT_SOURCE_DIR}")
add_executable(flumo-atlas "${PROJECT_SOURCE_DIR}/tools/assets/atlas/main.cpp")
target_link_libraries(flumo-atlas PRIVATE flumo_atlas_pack PNG::PNG)
if(FLUMO_ASSETS_FROM)
  add_custom_target(flumo_atlases)
  return()
endif()

set(FLUMO_ATLAS_TABLE "${PROJECT_SOURCE_DIR}/assets/atlases.tsv")
set(FLUMO_ATLAS_OUTPUTS)
foreach(bucket IN LISTS FLUMO_BUCKETS)
  set(pictures)
  foreach(svg IN LISTS FLUMO_PICTURE_SOURCES)
    get_filename_component(name "${svg}" NAME_WE)
    list(APPEND pictures "${FLUMO_ASSETS_DIR}/${bucket}/${name}.png")
  endforeach()
  set(index "${FLUMO_ASSETS_DIR}/${bucket}/atlases.txt")
  add_custom_command(
    OUTPUT "${index}"
    COMMAND flumo-atlas --table "${FLUMO_ATLAS_TABLE}" --out "${FLUMO_ASSETS_DIR}/${bucket}" --max 2048 --border 2
            ${pictures}
    DEPENDS flumo-atlas "${FLUMO_ATLAS_TABLE}" ${pictures}
    COMMENT "Atlases for bucket ${bucket}"
    VERBATIM)
  list(APPEND FLUMO_ATLAS_OUTPUTS "${index}")
endforeach()

add_custom_target(flumo_atlases ALL DEPENDS ${FLUMO_ATLAS_OUTPUTS})
