# Translations: po/quorvid.pot is extracted from the sources at every build;
# each po/LL.po is checked and compiled into the build's locale folder (where
# the program finds it when run from the build tree) and installed to
# <prefix>/share/locale/LL/LC_MESSAGES/quorvid.mo.
find_program(QUORVID_XGETTEXT xgettext REQUIRED)
find_program(QUORVID_MSGFMT msgfmt REQUIRED)

set(QUORVID_POT ${CMAKE_CURRENT_SOURCE_DIR}/po/quorvid.pot)
# Always run: xgettext is quick, and only a changed text rewrites the file.
add_custom_target(quorvid_pot ALL
  COMMAND ${CMAKE_COMMAND} -DXGETTEXT=${QUORVID_XGETTEXT} -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}
          -DOUTPUT=${QUORVID_POT} -DVERSION=${PROJECT_VERSION}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/MakePot.cmake
  BYPRODUCTS ${QUORVID_POT}
  COMMENT "Extracting translatable texts into po/quorvid.pot"
  VERBATIM)

file(GLOB QUORVID_PO_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/po/*.po)
set(QUORVID_LANGUAGES "")
set(_quorvid_mo_files "")
foreach(_po IN LISTS QUORVID_PO_FILES)
  get_filename_component(_language ${_po} NAME_WE)
  list(APPEND QUORVID_LANGUAGES ${_language})
  set(_mo_folder ${CMAKE_CURRENT_BINARY_DIR}/locale/${_language}/LC_MESSAGES)
  set(_mo ${_mo_folder}/quorvid.mo)
  # --check: formats match their msgid's, the header is complete;
  # --check-accelerators: each label keeps exactly one '&' shortcut.
  add_custom_command(
    OUTPUT ${_mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_mo_folder}
    COMMAND ${QUORVID_MSGFMT} --check --check-accelerators=& -o ${_mo} ${_po}
    DEPENDS ${_po}
    COMMENT "Compiling the ${_language} catalog"
    VERBATIM)
  list(APPEND _quorvid_mo_files ${_mo})
  install(FILES ${_mo} DESTINATION share/locale/${_language}/LC_MESSAGES)
endforeach()
add_custom_target(quorvid_catalogs ALL DEPENDS ${_quorvid_mo_files})
# The program run from the build tree reads its catalogs from there.
add_dependencies(quorvid quorvid_catalogs)
