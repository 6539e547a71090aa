# Extracts the translatable texts of the sources into a .pot file.
# Run with: cmake -DXGETTEXT=... -DSOURCE_DIR=... -DOUTPUT=... -DVERSION=... -P MakePot.cmake
# The file is rewritten only when a text changed (its creation date is left
# out), so an unchanged tree leaves po/ as it is.
file(GLOB_RECURSE _sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/engine/*.cpp ${SOURCE_DIR}/engine/*.h
     ${SOURCE_DIR}/ui/*.cpp ${SOURCE_DIR}/ui/*.h)
list(SORT _sources)
set(_fresh ${OUTPUT}.new)
execute_process(
  COMMAND ${XGETTEXT} --language=C++ --from-code=UTF-8 --sort-by-file --add-location=file
          --keyword=_ --keyword=wxTRANSLATE --keyword=wxPLURAL:1,2
          --keyword=wxGETTEXT_IN_CONTEXT:1c,2 --keyword=wxGETTEXT_IN_CONTEXT_PLURAL:1c,2,3
          --keyword=wxTRANSLATE_IN_CONTEXT:1c,2
          --add-comments=TRANSLATORS:
          --package-name=Quorvid --package-version=${VERSION}
          --msgid-bugs-address=https://www.brindlecot.com/
          --copyright-holder=Brindlecot\ Software
          -o ${_fresh} ${_sources}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "xgettext failed")
endif()
file(READ ${_fresh} _text)
file(REMOVE ${_fresh})
string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\"\n" "" _text "${_text}")
# xgettext leaves the charset for the translator; the texts are UTF-8.
string(REPLACE "charset=CHARSET" "charset=UTF-8" _text "${_text}")
set(_old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} _old)
endif()
if(NOT _old STREQUAL _text)
  file(WRITE ${OUTPUT} "${_text}")
endif()
