# The browser build's libraries, under the same target names as the desktop's pkg-config ones:
# SDL2, Bullet and SQLite as scripts/web-deps built them from Debian's source packages, OpenAL and
# WebGL 2 from emscripten itself, and the header-only libraries linked into the prefix from the
# Debian dev packages (the host's /usr/include itself must not be on an emscripten include path).
set(ROTOR_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "Where scripts/web-deps put the browser build's libraries")
foreach(lib SDL2 BulletDynamics BulletCollision LinearMath sqlite3)
  if(NOT EXISTS "${ROTOR_WEB_PREFIX}/lib/lib${lib}.a")
    message(FATAL_ERROR "lib${lib}.a is not in ${ROTOR_WEB_PREFIX}/lib: run scripts/web-deps (make web does)")
  endif()
endforeach()

set(_inc "${ROTOR_WEB_PREFIX}/include")
set(_lib "${ROTOR_WEB_PREFIX}/lib")
foreach(t SDL2 BULLET SQLITE3 OPENAL EPOXY)
  add_library(PkgConfig::${t} INTERFACE IMPORTED)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE "${_inc}/SDL2")
target_link_libraries(PkgConfig::SDL2 INTERFACE "${_lib}/libSDL2.a")
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE "${_inc}/bullet")
target_link_libraries(PkgConfig::BULLET INTERFACE
  "${_lib}/libBulletDynamics.a" "${_lib}/libBulletCollision.a" "${_lib}/libLinearMath.a")
target_include_directories(PkgConfig::SQLITE3 SYSTEM INTERFACE "${_inc}")
target_link_libraries(PkgConfig::SQLITE3 INTERFACE "${_lib}/libsqlite3.a")
target_link_options(PkgConfig::OPENAL INTERFACE -lopenal)
# The GL entry points come from the browser (engine/render/GL.h); nothing to load.
target_link_options(PkgConfig::EPOXY INTERFACE -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${_inc}/header-only")
target_include_directories(glm::glm SYSTEM INTERFACE "${_inc}/header-only")

# emscripten's link step runs its JavaScript tools on Node.js, which needs Debian's node modules
# (acorn) on its module path when node itself does not come from Debian.
set(CMAKE_CXX_LINKER_LAUNCHER env "NODE_PATH=/usr/share/nodejs")
