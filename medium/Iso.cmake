# Makes the disc image of a medium folder with xorriso: ISO 9660 with Joliet
# names of up to 103 characters (as Windows reads them) and Rock Ridge (as
# Linux reads them), files of any size (level 3), and a volume label.
#   cmake -DMEDIUM=FOLDER -DISO=FILE -DLABEL=TEXT -P Iso.cmake
find_program(XORRISO xorriso)
if(NOT XORRISO)
  message(FATAL_ERROR "xorriso makes the disc image: run scripts/setup.sh (or apt install xorriso)")
endif()
if(NOT IS_DIRECTORY "${MEDIUM}")
  message(FATAL_ERROR "${MEDIUM}: no such folder")
endif()
# Windows shows the Joliet label, which holds 16 characters.
string(LENGTH "${LABEL}" length)
if(length EQUAL 0 OR length GREATER 16)
  message(FATAL_ERROR "the volume label '${LABEL}' needs 1 to 16 characters")
endif()
# Joliet keeps 103 characters of a name and cuts the rest without a word:
# Windows would show another name than the one the medium's files give.
# Characters are counted as UTF-8 lead bytes.
string(ASCII 128 continuation_first)
string(ASCII 191 continuation_last)
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${MEDIUM}" "${MEDIUM}/*")
set(too_long)
foreach(entry IN LISTS entries)
  get_filename_component(name "${entry}" NAME)
  string(REGEX REPLACE "[${continuation_first}-${continuation_last}]" "" letters "${name}")
  string(LENGTH "${letters}" length)
  if(length GREATER 103)
    list(APPEND too_long "${entry} (${length} characters)")
  endif()
endforeach()
if(too_long)
  list(JOIN too_long "\n  " names)
  message(FATAL_ERROR "a disc keeps 103 characters of a name for Windows; shorten:\n  ${names}")
endif()
file(REMOVE "${ISO}")
execute_process(
  COMMAND ${XORRISO} -as mkisofs -iso-level 3 -J -joliet-long -r -V ${LABEL} -o ${ISO} ${MEDIUM}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  # Joliet keeps 103 characters of a name and cuts the rest without a word:
# Windows would show another name than the one the medium's files give.
# Characters are counted as UTF-8 lead bytes.
string(ASCII 128 continuation_first)
string(ASCII 191 continuation_last)
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${MEDIUM}" "${MEDIUM}/*")
set(too_long)
foreach(entry IN LISTS entries)
  get_filename_component(name "${entry}" NAME)
  string(REGEX REPLACE "[${continuation_first}-${continuation_last}]" "" letters "${name}")
  string(LENGTH "${letters}" length)
  if(length GREATER 103)
    list(APPEND too_long "${entry} (${length} characters)")
  endif()
endforeach()
if(too_long)
  list(JOIN too_long "\n  " names)
  message(FATAL_ERROR "a disc keeps 103 characters of a name for Windows; shorten:\n  ${names}")
endif()
file(REMOVE "${ISO}")
  message(FATAL_ERROR "xorriso could not make ${ISO}:\n${output}")
endif()
message(STATUS "${ISO}: the disc image of ${MEDIUM}, labelled ${LABEL}")
