# Unity builds: each target's sources are compiled in batches of a few files, so the headers they
# share (GoogleTest, the window classes, the standard library) are read, and their templates
# instantiated and compiled, once a batch instead of once a file. A whole build then costs a
# fraction of the CPU, which is what a 2-core CI machine with a cold compiler cache pays.
#
# The files of a batch share one translation unit: names at file scope, in anonymous namespaces
# too, must differ between the files of a target (a clash is a compile error, mended by a more
# precise name or by moving the shared helper to a header). Xlib and GLib define macros (None,
# Bool, Status, True, min, max; TRUE, FALSE, MIN, MAX) that files which never include them must not
# see, so a file that includes them, directly or through our headers, is batched only with files
# that see the same. VELMO_UNITY=OFF compiles every file alone, as a check that each includes
# what it uses.
option(VELMO_UNITY "Compile each target's sources in batches" ON)
set(VELMO_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")
if(VELMO_UNITY)
  set(CMAKE_UNITY_BUILD ON)
endif()

# The project's files (paths relative to the source tree) that include a system header whose
# path starts with one of `prefixes`, directly or through the project's own headers.
function(velmo_includers_of prefixes out)
  file(GLOB_RECURSE files RELATIVE ${CMAKE_SOURCE_DIR}
    ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.cpp
    ${CMAKE_SOURCE_DIR}/tests/*.h ${CMAKE_SOURCE_DIR}/tests/*.cpp
    ${CMAKE_SOURCE_DIR}/bench/*.h ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  set(include "^[ \t]*#[ \t]*include[ \t]*")
  string(REPLACE ";" "|" alternatives "${prefixes}")
  set(regex "${include}<(${alternatives})")
  set(found "")
  # Each round adds the files that include a header found in the round before, named by its path
  # under src/, tests/ or bench/, or by its name alone (beside the includer).
  while(TRUE)
    set(added "")
    foreach(file IN LISTS files)
      if(NOT file IN_LIST found)
        file(STRINGS ${CMAKE_SOURCE_DIR}/${file} lines REGEX "${regex}")
        if(lines)
          list(APPEND added ${file})
        endif()
      endif()
    endforeach()
    list(APPEND found ${added})
    set(names "")
    foreach(file IN LISTS added)
      if(file MATCHES "\\.h$")
        string(REGEX REPLACE "^(src|tests|bench)/" "" underRoot ${file})
        get_filename_component(name ${file} NAME)
        list(APPEND names ${underRoot} ${name})
      endif()
    endforeach()
    if(NOT names)
      break()
    endif()
    list(REMOVE_DUPLICATES names)
    string(REPLACE "." "\\." names "${names}")
    string(REPLACE ";" "|" names "${names}")
    set(regex "${include}\"(${names})\"")
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Batches the C++ sources of every unity target under `dir`: by the macro families they see, then
# in source order, VELMO_UNITY_BATCH_SIZE files a batch.
function(velmo_unity_batch dir x11 glib)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|SHARED_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(unity ${target} UNITY_BUILD)
    if(NOT unity)
      continue()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
    get_target_property(sources ${target} SOURCES)
    get_target_property(sourceDir ${target} SOURCE_DIR)
    set(counts "")
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.cpp$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${sourceDir} NORMALIZE OUTPUT_VARIABLE full)
      cmake_path(RELATIVE_PATH full BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE path)
      set(family "plain")
      if(path IN_LIST x11)
        set(family "x11")
      endif()
      if(path IN_LIST glib)
        string(APPEND family "_glib")
      endif()
      if(NOT DEFINED count_${family})
        set(count_${family} 0)
      endif()
      math(EXPR batch "${count_${family}} / ${VELMO_UNITY_BATCH_SIZE}")
      math(EXPR count_${family} "${count_${family}} + 1")
      set_source_files_properties(${full} TARGET_DIRECTORY ${target}
        PROPERTIES UNITY_GROUP "${family}_${batch}")
      if(family MATCHES "^x11" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # GCC takes a batched source file for a header and warns when a class of it holds a type
        # from its anonymous namespace (the X11 display does); the warning is about headers.
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
      endif()
    endforeach()
    foreach(family plain x11 plain_glib x11_glib)
      unset(count_${family})
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    velmo_unity_batch(${subdir} "${x11}" "${glib}")
  endforeach()
endfunction()

# Called once every target is defined.
function(velmo_unity_finish)
  if(NOT VELMO_UNITY)
    return()
  endif()
  velmo_includers_of("X11/" x11)
  velmo_includers_of("glib;gio/;gobject;pango/" glib)
  velmo_unity_batch(${CMAKE_SOURCE_DIR} "${x11}" "${glib}")
endfunction()
