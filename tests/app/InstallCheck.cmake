# Installs the build into a scratch prefix and checks what a desktop expects to find there, then runs the
# installed program on the content installed beside it.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P InstallCheck.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}): ${err}")
endif()

foreach(f bin/rotorstorm share/applications/rotorstorm.desktop share/rotorstorm/content/scenes/main_menu.json
    share/rotorstorm/content/templates/bullet_normal.json share/rotorstorm/content/models/helicopter.json)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

file(STRINGS ${PREFIX}/share/applications/rotorstorm.desktop desktop)
foreach(line "[Desktop Entry]" "Type=Application" "Exec=rotorstorm" "Icon=rotorstorm")
  if(NOT line IN_LIST desktop)
    message(FATAL_ERROR "the desktop file has no line ${line}")
  endif()
endforeach()

# Each icon is a PNG of the size its folder says (width and height are the IHDR chunk's first 8 bytes).
foreach(size 16 24 32 48 64 128 256)
  set(icon ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/rotorstorm.png)
  if(NOT EXISTS ${icon})
    message(FATAL_ERROR "no ${size}x${size} icon")
  endif()
  file(READ ${icon} signature LIMIT 8 HEX)
  file(READ ${icon} dims OFFSET 16 LIMIT 8 HEX)
  math(EXPR expected "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${expected}" 2 -1 hex)
  string(LENGTH "${hex}" n)
  while(n LESS 8)
    string(PREPEND hex "0")
    math(EXPR n "${n} + 1")
  endwhile()
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT dims STREQUAL "${hex}${hex}")
    message(FATAL_ERROR "${icon} is not a ${size}x${size} PNG (${signature}, ${dims})")
  endif()
endforeach()

# A scene only the installed content has: found only when the program reads the content beside it.
file(WRITE ${PREFIX}/share/rotorstorm/content/scenes/install_probe.json
  "{\"name\": \"install probe\", \"objects\": [{\"name\": \"Probe\"}]}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${PREFIX}/data SDL_AUDIODRIVER=dummy
    ${PREFIX}/bin/rotorstorm --headless --frames 2 --scene "install probe" --settings ${PREFIX}/settings.db
    --report - --watch Probe
  WORKING_DIRECTORY ${PREFIX}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\"exists\": true")
  message(FATAL_ERROR "the installed program did not run on its installed content (${rc}):\n${err}\n${out}")
endif()
