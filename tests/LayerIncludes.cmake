# cmake -DSOURCE=<project folder> -DLAYERS=a,b,... -DUSES_a=a,x,... -P LayerIncludes.cmake
cmake_minimum_required(VERSION 3.20)
#
# Fails when a file of a folder in LAYERS includes a file of a folder that
# its USES_<folder> list does not name. The build gives the lists: what each
# folder's targets link (tests/CMakeLists.txt).

if(NOT LAYERS)
  message(FATAL_ERROR "no LAYERS given")
endif()
string(REPLACE "," ";" folders "${LAYERS}")
foreach(folder IN LISTS folders)
  if(NOT DEFINED USES_${folder})
    message(FATAL_ERROR "no USES_${folder} given")
  endif()
  string(REPLACE "," ";" allowed_${folder} "${USES_${folder}}")
  string(REPLACE "," ", " allowed_text_${folder} "${USES_${folder}}")
endforeach()

set(faults)
set(checked 0)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE} ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*.cpp
       ${SOURCE}/${folder}/*.rc)
  foreach(source IN LISTS sources)
    file(STRINGS ${SOURCE}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    get_filename_component(dir ${source} DIRECTORY)
    foreach(line IN LISTS includes)
      string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" name "${line}")
      math(EXPR checked "${checked} + 1")
      # A name without a folder is beside the includer, or found through an
      # include folder (resources/, gallery/pictures/); one the build makes
      # (version.h) belongs to nobody.
      if(EXISTS ${SOURCE}/${dir}/${name})
        file(RELATIVE_PATH target ${SOURCE} ${SOURCE}/${dir}/${name})
      elseif(name MATCHES "/")
        set(target ${name})
      else()
        file(GLOB_RECURSE found RELATIVE ${SOURCE} ${SOURCE}/resources/${name} ${SOURCE}/gallery/${name})
        if(NOT found)
          continue()
        endif()
        list(GET found 0 target)
      endif()
      string(REGEX REPLACE "/.*" "" used "${target}")
      if(NOT used IN_LIST allowed_${folder})
        list(APPEND faults "${source} includes ${name}: ${folder}/ may use only ${allowed_text_${folder}}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no include read: is SOURCE the project's folder?")
endif()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "${checked} includes follow the folders' links")
