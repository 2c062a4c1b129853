# Warnings are errors in our own code; Qt and system headers come in as system
# headers (imported targets do that), so their warnings never fail the build.
function(mirel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-error=deprecated-declarations)
endfunction()

# Collects the sources below a folder; files are picked up by name so that
# adding a type means adding its two files and nothing else.
function(mirel_glob_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# AUTOMOC with Ninja tracks the headers it scanned last time through a depfile,
# so a header added later (and found by the glob above) is never scanned and its
# QObject has no moc code. Writing the source list to a file that the target's
# autogen step depends on makes every change of the list run moc again.
function(mirel_autogen_tracks_sources target sources)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  string(REPLACE ";" "\n" content "${sources}")
  file(CONFIGURE OUTPUT "${list_file}" CONTENT "${content}\n")
  set_property(TARGET ${target} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS "${list_file}")
endfunction()
