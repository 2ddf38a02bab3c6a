# `cmake --build <dir> --target package` makes orvanta_<version>_<arch>.deb: the application directory
# under /usr/lib/orvanta, the desktop entry with the orvanta: scheme handler, the icon and the document
# types, as `cmake --install` lays them out under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvanta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Brindlewick)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Shows the keys you press on a floating keyboard")
# Debian's lines of the long description stay within 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "A keyboard overlay for screen recordings, demos and learning shortcuts,\non X11 desktops.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_NAME orvanta)
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brindlewick <support@brindlewick.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://orvanta.brindlewick.com/")
# The executables are stripped: symbols are no use to a person and triple the package.
set(CPACK_STRIP_FILES ON)
# The linked libraries are found by dpkg-shlibdeps; the ones the program opens when first used (key
# sounds through PortAudio and ALSA among them), the fonts it draws with, the icon theme and SVG plugins
# it draws icons with and the desktop's opener are named here. GLib is linked, so dpkg-shlibdeps names it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsodium23, libcurl4, libhyphen0, libportaudio2, libasound2, fonts-inter, fonts-dejavu-core, xdg-utils, libqt6svg6, adwaita-icon-theme")
# What the program uses where it is installed, and does well without: the fallback face it names for
# CJK legends, the hyphenation dictionaries it reads for long labels, the accessibility bus it reads
# menus and password fields through, and the desktop schemas it reads the interface settings from.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-droid-fallback, hyphen-en-us, hyphen-en-gb, hyphen-de, hyphen-fr, hyphen-es, hyphen-it, at-spi2-core, gsettings-desktop-schemas")
# Read by cpack as it makes the package: it refuses to make one that would name none of the linked libraries.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package_check.cmake)
include(CPack)
