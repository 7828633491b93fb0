# Third-party libraries, all from Debian's packages (scripts/install-deps.sh).
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)   # no version: Debian's version file is broken
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(pugixml CONFIG REQUIRED)
find_package(CURL REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(Threads REQUIRED)

find_path(CHIPMUNK_INCLUDE_DIR chipmunk/chipmunk.h REQUIRED)
find_library(CHIPMUNK_LIBRARY chipmunk REQUIRED)
add_library(flumo::chipmunk UNKNOWN IMPORTED)
set_target_properties(flumo::chipmunk PROPERTIES
  IMPORTED_LOCATION "${CHIPMUNK_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${CHIPMUNK_INCLUDE_DIR}")

if(FLUMO_BUILD_TESTS)
  find_package(GTest CONFIG REQUIRED)
endif()
if(FLUMO_BUILD_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()
