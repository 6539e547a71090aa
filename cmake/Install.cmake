# Installation layout and the Debian package built from it.
#
# The program finds its presets folder through wxStandardPaths: on Linux wx
# takes the part of the executable's own path before its last "/bin/" as the
# install prefix and looks in <prefix>/share/<application name>. So the
# binary goes to <prefix>/bin and the presets folder to
# <prefix>/share/Quorvid, fixed names rather than GNUInstallDirs variables
# that could move one without the other. Any prefix, and DESTDIR, then works.

set(QUORVID_RESOURCES_FOLDER "share/${PROJECT_NAME}")

if(CMAKE_INSTALL_PREFIX STREQUAL "/")
  # "/bin/quorvid" leaves nothing before "/bin/", and wx then falls back to
  # /usr/local.
  message(WARNING "With the install prefix \"/\" Quorvid would look for its presets in "
                  "/usr/local/${QUORVID_RESOURCES_FOLDER}; use a prefix such as /usr.")
endif()

# Folders made by the install get their usual modes whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

install(TARGETS quorvid RUNTIME DESTINATION bin)
# The media reader, which only the program starts: it looks for it at
# <prefix>/libexec/quorvid beside its own <prefix>/bin.
install(TARGETS quorvid-reader RUNTIME DESTINATION libexec/quorvid)

# The desktop entry and the AppStream metadata share the program's
# reverse-DNS id, so software centres can tie one to the other.
set(QUORVID_APP_ID "com.brindlecot.Quorvid")
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/${QUORVID_APP_ID}.desktop
        DESTINATION share/applications)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/${QUORVID_APP_ID}.metainfo.xml
        DESTINATION share/metainfo)

# The manual page and the package's changelog go compressed, as Debian
# wants them; -n keeps the name and time out, so each build is the same.
find_program(QUORVID_GZIP gzip REQUIRED)
set(_quorvid_gzipped "")
foreach(_pair "resources/quorvid.1|quorvid.1.gz" "packaging/changelog|changelog.gz")
  string(REPLACE "|" ";" _pair "${_pair}")
  list(GET _pair 0 _source)
  list(GET _pair 1 _target)
  add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${_target}
    COMMAND ${QUORVID_GZIP} -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/${_source} > ${_target}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${_source}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    COMMENT "Compressing ${_source}")
  list(APPEND _quorvid_gzipped ${CMAKE_CURRENT_BINARY_DIR}/${_target})
endforeach()
add_custom_target(quorvid_compressed_docs ALL DEPENDS ${_quorvid_gzipped})
# Building the program alone is enough for an install.
add_dependencies(quorvid quorvid_compressed_docs)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quorvid.1.gz DESTINATION share/man/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
              ${CMAKE_CURRENT_SOURCE_DIR}/packaging/copyright
        DESTINATION share/doc/quorvid)

# The program icon at every size we have drawn. The theme folder comes from
# the PNG's own header, so a file can never land in a folder of another size.
file(GLOB _quorvid_icon_files ${CMAKE_CURRENT_SOURCE_DIR}/resources/programicon*.png)
set(_quorvid_icon_sizes "")
foreach(_icon IN LISTS _quorvid_icon_files)
  get_filename_component(_icon_name ${_icon} NAME)
  if(NOT _icon_name MATCHES "^programicon(_[0-9]+)?\\.png$")
    continue()  # programiconbmp.png is the About box's bitmap, not an icon
  endif()
  file(READ ${_icon} _ihdr OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${_ihdr}" 0 8 _width_hex)
  string(SUBSTRING "${_ihdr}" 8 8 _height_hex)
  math(EXPR _width "0x${_width_hex}")
  math(EXPR _height "0x${_height_hex}")
  if(NOT _width EQUAL _height)
    message(FATAL_ERROR "${_icon_name} is ${_width}x${_height}; theme icons must be square")
  endif()
  if(_width IN_LIST _quorvid_icon_sizes)
    message(FATAL_ERROR "${_icon_name}: a second program icon of ${_width}x${_width}")
  endif()
  list(APPEND _quorvid_icon_sizes ${_width})
  install(FILES ${_icon}
          DESTINATION share/icons/hicolor/${_width}x${_width}/apps
          RENAME quorvid.png)
endforeach()
if(NOT _quorvid_icon_sizes)
  message(FATAL_ERROR "No program icon in resources/ to install")
endif()

# The presets folder ships with no presets, only a note on where they go.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/presets-folder-readme.txt
        DESTINATION ${QUORVID_RESOURCES_FOLDER}
        RENAME README)

# Debian package: cpack -G DEB in the build folder.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "quorvid")
set(CPACK_PACKAGE_VENDOR "Brindlecot Software")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch front end for the ffmpeg command-line tool")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Quorvid runs one ffmpeg command per file for a set of input files: convert\n"
    "each file, join them all into one, or cut the same segment out of each,\n"
    "with ffmpeg switches typed in or picked from presets. It can also save the\n"
    "same commands as a shell script to run later.")
set(QUORVID_MAINTAINER "Brindlecot Software <packages@brindlecot.com>"
    CACHE STRING "The Debian package's maintainer, as \"Name <email>\"")
set(CPACK_PACKAGE_CONTACT "${QUORVID_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORVID_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.brindlecot.com/")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_NAME "quorvid")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "video")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The jobs start "ffmpeg" by name; its manual is only offered when present.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ffmpeg")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ffmpeg-doc")
# wx's own translations of its stock buttons and messages; Try hands its
# sample to the desktop's player through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wx3.2-i18n, xdg-utils")
# The libraries the binaries link (wxWidgets GTK 3 and base, ICU, the C++
# runtime; the reader's libavformat) are read off them by dpkg-shlibdeps and
# appended to Depends.
find_program(QUORVID_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUORVID_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  message(STATUS "dpkg-shlibdeps not found (package dpkg-dev): the Debian package "
                 "lists its library dependencies by hand")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libwxgtk3.2-1 (>= 3.2.2), libwxbase3.2-1 (>= 3.2.2), libicu72, libavformat59, libavutil57, "
      "libstdc++6, libgcc-s1, libc6, ffmpeg")
endif()
include(CPack)
