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
