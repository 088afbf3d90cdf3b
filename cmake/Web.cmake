# The browser build (emscripten): the same engine and game sources, a web host
# instead of the desktop loop, and the page around it. Configured by
# scripts/web-build with the libraries of scripts/web-deps on the prefix path.
set(TINYVET_WEB_DEPS "" CACHE PATH "The prefix scripts/web-deps built")
if(NOT TINYVET_WEB_DEPS)
  message(FATAL_ERROR "TINYVET_WEB_DEPS: the prefix of the browser build's libraries (scripts/web-build sets it)")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${TINYVET_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf SDL2_mixer freetype2 sqlite3)
find_package(nlohmann_json REQUIRED PATHS "${TINYVET_WEB_DEPS}/share/cmake" NO_DEFAULT_PATH)

# Exceptions are part of the engine's contract (NullRef, bad content).
set(WEB_FLAGS -fexceptions)
add_compile_options(${WEB_FLAGS} -Wall -Wextra -Wno-unused-command-line-argument)
# Where libc++ 13 lacks a C++20 header or overload, web/compat stands in.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.cpp)
list(REMOVE_ITEM GAME_SOURCES ${CMAKE_SOURCE_DIR}/game/main.cpp)
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/src/*.cpp)

add_library(tinyvet_engine OBJECT ${ENGINE_SOURCES})
target_include_directories(tinyvet_engine PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tinyvet_engine PUBLIC PkgConfig::SDL2 nlohmann_json::nlohmann_json)
# The page's own file system holds the content here.
target_compile_definitions(tinyvet_engine PUBLIC TINYVET_SOURCE_CONTENT="/content")
add_library(tinyvet_game OBJECT ${GAME_SOURCES})
target_link_libraries(tinyvet_game PUBLIC tinyvet_engine)

file(WRITE ${CMAKE_BINARY_DIR}/library-funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
add_executable(tinyvet ${WEB_SOURCES})
target_link_libraries(tinyvet PRIVATE tinyvet_engine tinyvet_game)
set(WEB_OUT ${CMAKE_BINARY_DIR}/site)
set_target_properties(tinyvet PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WEB_OUT} SUFFIX ".js")
set(FONT_DIR /usr/share/fonts/truetype/dejavu)
target_link_options(tinyvet PRIVATE
  ${WEB_FLAGS}
  -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','UTF8ToString']"
  "-sEXPORTED_FUNCTIONS=['_main','_tinyvet_prefs','_tinyvet_back','_tinyvet_flush']"
  # SDL's audio needs these JS library functions; a file keeps their '$' from the shell.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library-funcs.json
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${FONT_DIR}/DejaVuSans.ttf@${FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${FONT_DIR}/DejaVuSans-Bold.ttf@${FONT_DIR}/DejaVuSans-Bold.ttf"
  "SHELL:--exclude-file *.md")
set_property(TARGET tinyvet APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/content/build.json)

# The content check, in node with the host's files: the page's build fails
# when its content would not load. (emcc 3.1.6's loader would fetch() the
# .wasm by its path where node has fetch; without fetch it reads the file.)
add_executable(tinyvet_check ${CMAKE_SOURCE_DIR}/web/check/ContentCheck.cpp)
target_link_libraries(tinyvet_check PRIVATE tinyvet_engine tinyvet_game)
set_target_properties(tinyvet_check PROPERTIES SUFFIX ".js")
target_link_options(tinyvet_check PRIVATE ${WEB_FLAGS} -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=1)
find_program(NODE_EXECUTABLE NAMES node nodejs REQUIRED)
add_custom_command(TARGET tinyvet POST_BUILD
  COMMAND ${NODE_EXECUTABLE} --no-experimental-fetch $<TARGET_FILE:tinyvet_check> ${CMAKE_SOURCE_DIR}/content
  COMMENT "Checking the content with the page's own engine")
add_dependencies(tinyvet tinyvet_check)
