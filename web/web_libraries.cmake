# The libraries of the browser build. KHV_WEB_PREFIX is the prefix tools/web_deps.sh prints; pkg-config
# looks there only (the caller exports PKG_CONFIG_LIBDIR), never at the host's x86 libraries.
set(KHV_WEB_PREFIX "" CACHE PATH "Prefix of the browser libraries (tools/web_deps.sh)")
if(NOT KHV_WEB_PREFIX)
  message(FATAL_ERROR "The browser build needs -DKHV_WEB_PREFIX=<prefix printed by tools/web_deps.sh>")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${KHV_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${KHV_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${KHV_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Our own SDL2 and no emscripten ports (they download); exceptions are caught (the JSON reader uses them).
add_compile_options(-sUSE_SDL=0 -fexceptions)
# EM_ASM's JavaScript names its arguments $0, $1, ...
add_compile_options(-Wno-dollar-in-identifier-extension)
# Every file first sees what evens out the toolchain (web/toolchain_compat.h).
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/web/toolchain_compat.h")
add_link_options(-sUSE_SDL=0 -fexceptions)

find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
pkg_check_modules(UNIBREAK REQUIRED IMPORTED_TARGET libunibreak)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
# Box2D's source installs a CMake package and no .pc file.
find_package(box2d REQUIRED CONFIG)
add_library(PkgConfig::BOX2D INTERFACE IMPORTED)
target_link_libraries(PkgConfig::BOX2D INTERFACE box2d::box2d)
# Emscripten's own OpenAL, on the browser's Web Audio.
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
target_link_libraries(PkgConfig::OPENAL INTERFACE -lopenal)

# Header-only libraries from Debian, copied beside the build so the host's include folder stays out.
set(KHV_WEB_HEADERS "${CMAKE_BINARY_DIR}/web_headers")
file(COPY /usr/include/nlohmann DESTINATION "${KHV_WEB_HEADERS}")
file(COPY /usr/include/stb DESTINATION "${KHV_WEB_HEADERS}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${KHV_WEB_HEADERS}" "${KHV_WEB_HEADERS}/stb")
