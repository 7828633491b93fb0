# Sounds, fonts, the LED bitmap font and the character sprite sheets, built into ${FLUMO_ASSETS_DIR}:
#   sound.ogg/<name>.ogg        from assets/sounds/<name>.sfx|.mus by flumo-synth (our synthesiser)
#   fonts/Roboto-Regular.ttf    copied from the system's Roboto package, with its licence
#   fonts/NotoSansCJK<JP|KR|SC>-texts.otf  the system's Noto Sans CJK faces cut down (pyftsubset) to
#                               the characters of the Japanese, Korean and Chinese tables, with the licence
#   texts/<language>.tsv        the text tables as they are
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
if(FLUMO_ASSETS_FROM)
  add_custom_target(flumo_media_assets)
  return()
endif()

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

# CJK fonts: Roboto covers the Latin and Cyrillic tables; Japanese, Korean and Chinese texts are set in
# a face of Noto Sans CJK holding only the characters their table uses (a few hundred of 65,000).
set(flumo_noto_cjk "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")
set(flumo_noto_cjk_licence "/usr/share/doc/fonts-noto-cjk/copyright")
find_program(FLUMO_PYFTSUBSET pyftsubset)
if(NOT EXISTS "${flumo_noto_cjk}" OR NOT FLUMO_PYFTSUBSET)
  message(FATAL_ERROR "Noto Sans CJK or pyftsubset not found: install fonts-noto-cjk and fonttools (scripts/install-deps.sh)")
endif()
set(flumo_font_chars "${PROJECT_SOURCE_DIR}/tools/texts/font_chars.py")
# face name, its number in the collection, the table whose characters it holds
foreach(face "JP;0;ja" "KR;1;ko" "SC;2;zh-CN")
  list(GET face 0 name)
  list(GET face 1 number)
  list(GET face 2 code)
  set(out "${FLUMO_ASSETS_DIR}/fonts/NotoSansCJK${name}-texts.otf")
  set(chars "${CMAKE_BINARY_DIR}/font-chars-${name}.txt")
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${FLUMO_ASSETS_DIR}/fonts"
    COMMAND Python3::Interpreter "${flumo_font_chars}" --tables "${PROJECT_SOURCE_DIR}/assets/texts"
            --languages ${code} --out "${chars}"
    COMMAND "${FLUMO_PYFTSUBSET}" "${flumo_noto_cjk}" --font-number=${number} "--text-file=${chars}"
            "--output-file=${out}" --no-hinting
    DEPENDS "${flumo_noto_cjk}" "${flumo_font_chars}" "${PROJECT_SOURCE_DIR}/assets/texts/${code}.tsv"
    COMMENT "Cutting fonts/NotoSansCJK${name}-texts.otf down to the ${code} table's characters"
    VERBATIM)
  list(APPEND flumo_media_outputs "${out}")
endforeach()
add_custom_command(OUTPUT "${FLUMO_ASSETS_DIR}/fonts/NotoSansCJK-LICENSE.txt"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${FLUMO_ASSETS_DIR}/fonts"
  COMMAND ${CMAKE_COMMAND} -E copy "${flumo_noto_cjk_licence}" "${FLUMO_ASSETS_DIR}/fonts/NotoSansCJK-LICENSE.txt"
  DEPENDS "${flumo_noto_cjk_licence}"
  VERBATIM)
list(APPEND flumo_media_outputs "${FLUMO_ASSETS_DIR}/fonts/NotoSansCJK-LICENSE.txt")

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
