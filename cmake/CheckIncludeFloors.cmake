# Fails when a source file includes something on a higher floor than its own.
# Both libraries are built in floors; a folder may include its own floor and
# those below it, never one above, and two folders never include each other,
# even on one floor. The application includes the core, the core never
# includes the application.
# Includes are read in both forms ("…" and <…>); one written relative to its
# file ("../Shell/…") is checked as the file it reaches. With DOC set, the
# floors of docs/ARCHITECTURE.md's tables must be the ones below.
# Run as: cmake -DSOURCES=<folder holding MirelNotesCore and MirelNotes> [-DDOC=<ARCHITECTURE.md>]
#         -P CheckIncludeFloors.cmake
if(NOT SOURCES)
  message(FATAL_ERROR "SOURCES is not set")
endif()
# A relative path is taken from the working folder, as a shell would.
get_filename_component(SOURCES "${SOURCES}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
if(NOT IS_DIRECTORY "${SOURCES}/MirelNotesCore" AND NOT IS_DIRECTORY "${SOURCES}/MirelNotes")
  message(NOTICE "SOURCES (${SOURCES}) holds neither MirelNotesCore nor MirelNotes: nothing to check")
  message(FATAL_ERROR "No sources to check.")
endif()

# The core's floors from the bottom. A new folder of the core needs a floor here.
set(MirelNotesCore_floors
  Platform 0  Markdown 0
  Settings 1  Editing 1
  History 2  Rendering 2
  Notes 3
  Navigator 4  Database 4
  Plugins 5)

# The application's floors from the bottom; main.cpp stands alone on top. A new
# folder of the application needs a floor here.
set(MirelNotes_floors
  Platform 0
  Ui 1
  Renderer 2
  Drawing 3
  Editor 4  Preview 4
  Sidebar 5
  Shade 6  HistoryPanels 6
  PluginHost 7
  BuiltinPages 8
  Navigator 9
  Windows 10
  Preferences 11
  ShadeController 12
  Shell 13
  main.cpp 14)

set(problems "")
set(checked 0)

# Checks every file of `library` against its floors; `forbidden` is the prefix
# of includes the library may never make (the core's of the application).
function(check_library library forbidden)
  set(floors ${${library}_floors})
  while(floors)
    list(POP_FRONT floors name floor)
    set(floor_${name} ${floor})
  endwhile()

  set(edges "")
  file(GLOB_RECURSE files RELATIVE "${SOURCES}" "${SOURCES}/${library}/*.h" "${SOURCES}/${library}/*.cpp")
  list(SORT files)
  foreach(path ${files})
    # A folder's name, or a file's own name at the top (main.cpp).
    string(REGEX MATCH "^${library}/([^/]+)" _ "${path}")
    set(folder "${CMAKE_MATCH_1}")
    if(NOT DEFINED floor_${folder})
      string(APPEND problems "${path}: ${folder} has no floor in cmake/CheckIncludeFloors.cmake\n")
      continue()
    endif()
    get_filename_component(here "${SOURCES}/${path}" DIRECTORY)
    file(STRINGS "${SOURCES}/${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${includes})
      string(REGEX MATCH "[<\"]([^>\"]+)[>\"]" _ "${line}")
      set(target "${CMAKE_MATCH_1}")
      if(target MATCHES "(^|/)\\.\\.?/")
        # Checked as the file it names below SOURCES: one that starts with a
        # library's name is rooted there, any other is relative to the file.
        set(base "${here}")
        if(target MATCHES "^(MirelNotesCore|MirelNotes)/")
          set(base "${SOURCES}")
        endif()
        get_filename_component(reached "${target}" ABSOLUTE BASE_DIR "${base}")
        file(RELATIVE_PATH target "${SOURCES}" "${reached}")
      endif()
      if(forbidden AND target MATCHES "^${forbidden}/")
        string(APPEND problems "${path} includes ${target}: the core never includes the application\n")
      elseif(target MATCHES "^${library}/([^/]+)/")
        set(other "${CMAKE_MATCH_1}")
        if(NOT DEFINED floor_${other})
          string(APPEND problems "${path} includes ${target}: the folder ${other} has no floor\n")
        elseif(floor_${other} GREATER floor_${folder})
          string(APPEND problems "${path} includes ${target}, a higher floor (${other} above ${folder})\n")
        elseif(NOT other STREQUAL folder AND NOT DEFINED edge_${folder}_${other})
          set(edge_${folder}_${other} "${path} reaches ${target}")
          list(APPEND edges "${folder}/${other}")
        endif()
      endif()
    endforeach()
  endforeach()

  # Within one floor nothing above orders the folders, so a circle is found here.
  foreach(edge ${edges})
    string(REPLACE "/" ";" pair "${edge}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    if(DEFINED edge_${to}_${from} AND from STRLESS to)
      string(APPEND problems "${library}: the folders ${from} and ${to} include each other (${edge_${from}_${to}}; ${edge_${to}_${from}})\n")
    endif()
  endforeach()

  list(LENGTH files count)
  math(EXPR count "${checked} + ${count}")
  set(checked ${count} PARENT_SCOPE)
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

# The document's rows read "| <floor> | <Folder>/ | …", in one table a library,
# under a heading naming Sources/<library>.
function(check_document doc)
  file(STRINGS "${doc}" lines)
  set(library "")
  foreach(line ${lines})
    if(line MATCHES "^#+ .*Sources/(MirelNotesCore|MirelNotes)[^A-Za-z]")
      set(library "${CMAKE_MATCH_1}")
    elseif(library AND line MATCHES "^\\| ([0-9]+) \\| ([A-Za-z.]+)/? \\|")
      list(APPEND documented_${library} "${CMAKE_MATCH_2} ${CMAKE_MATCH_1}")
    endif()
  endforeach()
  foreach(library MirelNotesCore MirelNotes)
    set(checked_floors "")
    set(floors ${${library}_floors})
    while(floors)
      list(POP_FRONT floors name floor)
      list(APPEND checked_floors "${name} ${floor}")
    endwhile()
    set(only_documented ${documented_${library}})
    list(REMOVE_ITEM only_documented ${checked_floors})
    set(only_checked ${checked_floors})
    list(REMOVE_ITEM only_checked ${documented_${library}})
    foreach(entry ${only_documented})
      string(APPEND problems "${doc} puts ${library}'s ${entry} (folder floor), cmake/CheckIncludeFloors.cmake does not\n")
    endforeach()
    foreach(entry ${only_checked})
      string(APPEND problems "cmake/CheckIncludeFloors.cmake puts ${library}'s ${entry} (folder floor), ${doc} does not\n")
    endforeach()
  endforeach()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

check_library(MirelNotesCore MirelNotes)
check_library(MirelNotes "")
if(DOC)
  get_filename_component(DOC "${DOC}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  check_document("${DOC}")
endif()

if(problems)
  # NOTICE prints the lines as they are; FATAL_ERROR would re-wrap them.
  message(NOTICE "Broken floors:\n${problems}")
  message(FATAL_ERROR "The include floors are broken (listed above).")
endif()
message(STATUS "${checked} files include only their own floor and those below")
