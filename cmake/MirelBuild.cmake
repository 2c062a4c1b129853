# Warnings are errors in our own code; Qt and system headers come in as system
# headers (imported targets do that), so their warnings never fail the build.
function(mirel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Werror -Wno-error=deprecated-declarations)
endfunction()

# Collects the sources below a folder; files are picked up by name so that
# adding a type means adding its two files and nothing else.
function(mirel_glob_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# AUTOMOC with Ninja tracks the headers it scanned last time through a depfile
# (its other inputs are order-only), so a header added later and found by the glob
# above is never scanned and its QObject gets no moc code. When the source list
# differs from the last configure, the autogen stamp is removed so moc runs again.
function(mirel_autogen_tracks_sources target sources)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  string(REPLACE ";" "\n" content "${sources}")
  set(previous "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" previous)
  endif()
  if(NOT previous STREQUAL content)
    file(WRITE "${list_file}" "${content}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
  endif()
endfunction()

# Puts a target's files into unity batches of MIREL_UNITY_BATCH_SIZE, in source
# order, first fit: a file joins the first batch that has room and holds no file
# it clashes with. Files in one batch share one anonymous namespace, so two files
# that define a private helper under the same name must not meet; the clash list
# (MIREL_UNITY_CLASHES) names such pairs, and files that must compile alone.
# Batches are chosen here rather than by CMake so that adding a file never
# moves two clashing files together: only the pairs listed matter.
function(mirel_unity_groups target sources)
  if(NOT MIREL_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  file(STRINGS "${MIREL_UNITY_CLASHES}" lines REGEX "^[^#]")
  set(alone "")
  foreach(line ${lines})
    string(REGEX MATCHALL "[^ \t]+" names "${line}")
    list(LENGTH names count)
    if(count EQUAL 1)
      list(APPEND alone ${names})
    elseif(count EQUAL 2)
      list(GET names 0 first)
      list(GET names 1 second)
      list(APPEND clashes_${first} ${second})
      list(APPEND clashes_${second} ${first})
    endif()
  endforeach()
  set(batch_count 0)
  foreach(source ${sources})
    get_filename_component(name "${source}" NAME)
    if(NOT name MATCHES "\\.cpp$" OR name IN_LIST alone)
      continue()
    endif()
    set(chosen "")
    if(batch_count GREATER 0)
      math(EXPR last "${batch_count} - 1")
      foreach(index RANGE ${last})
        list(LENGTH batch_${index} size)
        if(MIREL_UNITY_BATCH_SIZE GREATER 0 AND NOT size LESS MIREL_UNITY_BATCH_SIZE)
          continue()
        endif()
        set(fits TRUE)
        foreach(other ${clashes_${name}})
          if(other IN_LIST batch_${index})
            set(fits FALSE)
            break()
          endif()
        endforeach()
        if(fits)
          set(chosen ${index})
          break()
        endif()
      endforeach()
    endif()
    if(chosen STREQUAL "")
      set(chosen ${batch_count})
      math(EXPR batch_count "${batch_count} + 1")
    endif()
    list(APPEND batch_${chosen} ${name})
    set_source_files_properties("${source}" PROPERTIES UNITY_GROUP "batch${chosen}")
  endforeach()
endfunction()

# moc follows every include of the header it reads. With Qt's folders on its
# path a run takes a second, nearly all of it in Qt's own headers, and the
# application has some three hundred QObject headers: minutes of a two-core
# build before the library's first file compiles. With only our folders a run
# takes 30 ms and writes the same code less the includes Qt's headers ask for
# with Q_MOC_INCLUDE, which the compiled moc file gets from our header anyway
# (a missing one would fail to compile, never compile to something else).
# Every moc-using target of the project runs moc through that filter.
function(mirel_moc_reads_project_headers)
  set(wrapper "${PROJECT_BINARY_DIR}/moc-project-headers.sh")
  get_target_property(MIREL_QT_MOC Qt6::moc LOCATION)
  configure_file("${PROJECT_SOURCE_DIR}/cmake/moc-project-headers.sh.in" "${wrapper}" @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  mirel_set_moc_below("${PROJECT_SOURCE_DIR}" "${wrapper}")
endfunction()

function(mirel_set_moc_below dir moc)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${moc}")
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    mirel_set_moc_below("${subdirectory}" "${moc}")
  endforeach()
endfunction()
