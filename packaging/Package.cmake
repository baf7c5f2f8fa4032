# The .deb that `make package` builds (CPack). Its library dependencies are worked out from the program
# itself by dpkg-shlibdeps, so they name only the runtime libraries, never the -dev packages it was
# built with; beside those it needs the font it draws its text with and the GL library it opens.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rotorstorm)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Rotorstorm")
set(CPACK_PACKAGE_CONTACT "Rotorstorm developers <dev@rotorstorm.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Helicopter gunship combat game")
set(CPACK_PACKAGE_DESCRIPTION
  "Fly an attack helicopter through land, sea and air missions against ground forces, ships, jets and drones.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libGL.so.1 is opened at run time (through libepoxy and SDL), so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
# A GL driver and the opener of web links; a desktop has both.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
