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

# Keeps the files named in cmake/unity-separate-files.txt out of the unity
# batches. Call it in the folder that makes the target, with the target's sources.
function(mirel_unity_exclusions sources)
  file(STRINGS "${PROJECT_SOURCE_DIR}/cmake/unity-separate-files.txt" names REGEX "^[^#]")
  foreach(source ${sources})
    get_filename_component(name "${source}" NAME)
    if(name IN_LIST names)
      set_source_files_properties("${source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
