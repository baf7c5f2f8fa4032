# The .deb that `make package` builds (CPack). Its library dependencies are worked out from the program
# itself by dpkg-shlibdeps, so they name only the runtime libraries, never the -dev packages it was
# built with; the font it draws its text with is the one other thing it needs.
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
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# A GL driver and the opener of web links; a desktop has both.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
