# Sounds, fonts, the LED bitmap font and the character sprite sheets, built into ${FLUMO_ASSETS_DIR}:
#   sound.ogg/<name>.ogg        from assets/sounds/<name>.sfx|.mus by flumo-synth (our synthesiser)
#   fonts/Roboto-Regular.ttf    copied from the system's Roboto package, with its licence
#   <bucket>/ledmono.fnt|png    from tools/media/ledfont.py (glyph table in assets/ledfont/)
#   <bucket>/persons-1.plist|png from tools/media/sheets.py (SVG templates in assets/sheets/)
# Every output depends only on its own sources and generator, so an edit rebuilds just what it touches,
# and the independent commands run in parallel.

find_path(FLUMO_VORBIS_INCLUDE_DIR vorbis/vorbisenc.h REQUIRED)
find_library(FLUMO_VORBISENC_LIBRARY vorbisenc REQUIRED)
find_library(FLUMO_VORBIS_LIBRARY vorbis REQUIRED)
find_library(FLUMO_OGG_LIBRARY ogg REQUIRED)
find_program(FLUMO_RSVG_CONVERT rsvg-convert REQUIRED)
find_package(Python3 COMPONENTS Interpreter REQUIRED)

file(GLOB FLUMO_SYNTH_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tools/media/synth/*.cpp")
add_executable(flumo-synth ${FLUMO_SYNTH_SOURCES})
target_include_directories(flumo-synth PRIVATE "${FLUMO_VORBIS_INCLUDE_DIR}")
target_link_libraries(flumo-synth PRIVATE ${FLUMO_VORBISENC_LIBRARY} ${FLUMO_VORBIS_LIBRARY} ${FLUMO_OGG_LIBRARY} m)

set(flumo_media_outputs)

# Sounds
file(GLOB flumo_sound_recipes CONFIGURE_DEPENDS
  "${PROJECT_SOURCE_DIR}/assets/sounds/*.sfx" "${PROJECT_SOURCE_DIR}/assets/sounds/*.mus")
foreach(recipe IN LISTS flumo_sound_recipes)
  get_filename_component(name "${recipe}" NAME_WE)
  set(out "${FLUMO_ASSETS_DIR}/sound.ogg/${name}.ogg")
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${FLUMO_ASSETS_DIR}/sound.ogg"
    COMMAND flumo-synth "${recipe}" "${out}"
    DEPENDS flumo-synth "${recipe}"
    COMMENT "Synthesising sound.ogg/${name}.ogg"
    VERBATIM)
  list(APPEND flumo_media_outputs "${out}")
endforeach()

# TTF font and its licence
set(flumo_roboto "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf")
set(flumo_roboto_licence "/usr/share/doc/fonts-roboto-unhinted/copyright")
if(NOT EXISTS "${flumo_roboto}")
  message(FATAL_ERROR "Roboto-Regular.ttf not found: install fonts-roboto (scripts/install-deps.sh)")
endif()
add_custom_command(
  OUTPUT "${FLUMO_ASSETS_DIR}/fonts/Roboto-Regular.ttf" "${FLUMO_ASSETS_DIR}/fonts/Roboto-LICENSE.txt"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${FLUMO_ASSETS_DIR}/fonts"
  COMMAND ${CMAKE_COMMAND} -E copy "${flumo_roboto}" "${FLUMO_ASSETS_DIR}/fonts/Roboto-Regular.ttf"
  COMMAND ${CMAKE_COMMAND} -E copy "${flumo_roboto_licence}" "${FLUMO_ASSETS_DIR}/fonts/Roboto-LICENSE.txt"
  DEPENDS "${flumo_roboto}" "${flumo_roboto_licence}"
  COMMENT "Copying fonts/Roboto-Regular.ttf"
  VERBATIM)
list(APPEND flumo_media_outputs "${FLUMO_ASSETS_DIR}/fonts/Roboto-Regular.ttf")

# LED bitmap font and sprite sheets, one command per bucket (scale = bucket / 36)
set(flumo_ledfont_script "${PROJECT_SOURCE_DIR}/tools/media/ledfont.py")
set(flumo_sheets_script "${PROJECT_SOURCE_DIR}/tools/media/sheets.py")
file(GLOB flumo_ledfont_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/ledfont/*")
file(GLOB flumo_sheet_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/sheets/*" "${PROJECT_SOURCE_DIR}/tools/media/sheet_*.py")
foreach(bucket IN LISTS FLUMO_BUCKETS)
  math(EXPR scale "${bucket} / 36")
  set(dir "${FLUMO_ASSETS_DIR}/${bucket}")
  add_custom_command(OUTPUT "${dir}/ledmono.fnt" "${dir}/ledmono.png"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND Python3::Interpreter "${flumo_ledfont_script}" --scale ${scale}
            --glyphs "${PROJECT_SOURCE_DIR}/assets/ledfont/glyphs.txt"
            --out "${dir}" --rsvg "${FLUMO_RSVG_CONVERT}"
    DEPENDS "${flumo_ledfont_script}" ${flumo_ledfont_sources}
    COMMENT "LED font for bucket ${bucket}"
    VERBATIM)
  list(APPEND flumo_media_outputs "${dir}/ledmono.fnt")
  add_custom_command(OUTPUT "${dir}/persons-1.plist" "${dir}/persons-1.png"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND Python3::Interpreter "${flumo_sheets_script}" --scale ${scale}
            --templates "${PROJECT_SOURCE_DIR}/assets/sheets"
            --out "${dir}" --rsvg "${FLUMO_RSVG_CONVERT}"
    DEPENDS "${flumo_sheets_script}" ${flumo_sheet_sources}
    COMMENT "Character sprite sheet for bucket ${bucket}"
    VERBATIM)
  list(APPEND flumo_media_outputs "${dir}/persons-1.plist")
endforeach()

# Text tables: assets/texts/<language>.tsv as they are (the glossary stays in the repository)
file(GLOB flumo_text_tables CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/texts/*.tsv")
list(FILTER flumo_text_tables EXCLUDE REGEX "/glossary\\.tsv$")
foreach(table IN LISTS flumo_text_tables)
  get_filename_component(name "${table}" NAME)
  add_custom_command(OUTPUT "${FLUMO_ASSETS_DIR}/texts/${name}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${FLUMO_ASSETS_DIR}/texts"
    COMMAND ${CMAKE_COMMAND} -E copy "${table}" "${FLUMO_ASSETS_DIR}/texts/${name}"
    DEPENDS "${table}"
    COMMENT "Copying texts/${name}"
    VERBATIM)
  list(APPEND flumo_media_outputs "${FLUMO_ASSETS_DIR}/texts/${name}")
endforeach()

add_custom_target(flumo_media_assets ALL DEPENDS ${flumo_media_outputs})
