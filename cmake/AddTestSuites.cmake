# Run by CTest when it loads the test list: registers one test per GoogleTest
# suite of a program, each running that suite's cases in one process.
#
# One process per case started Qt (and under the sanitizers, their run-time)
# thousands of times; that start-up cost more than the cases themselves. A suite
# is the unit the cases are written for: a suite's fixture sets up and tears down
# around every case, so its cases do not lean on each other.
#
# Inputs, set by the including file: MIREL_SUITE_PROGRAM (the executable),
# MIREL_SUITE_TARGET (its target name) and MIREL_SUITE_ENVIRONMENT (a list of
# NAME=value settings for the run).

if(NOT EXISTS "${MIREL_SUITE_PROGRAM}")
  add_test("${MIREL_SUITE_TARGET}_NOT_BUILT" "${MIREL_SUITE_TARGET}_NOT_BUILT")
  return()
endif()

# The listing runs with the tests' environment (the display platform above all),
# which CTest's own environment is then given back.
set(overridden "")
foreach(setting IN LISTS MIREL_SUITE_ENVIRONMENT)
  string(REGEX MATCH "^[^=]+" name "${setting}")
  string(LENGTH "${name}=" prefix)
  string(SUBSTRING "${setting}" ${prefix} -1 value)
  list(APPEND overridden "${name}")
  set("saved_${name}" "$ENV{${name}}")
  set(ENV{${name}} "${value}")
endforeach()
execute_process(
  COMMAND "${MIREL_SUITE_PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE listing_status
  TIMEOUT 60)
foreach(name IN LISTS overridden)
  set(ENV{${name}} "${saved_${name}}")
endforeach()
if(NOT listing_status EQUAL 0)
  # A program that cannot list its cases is a failing test, not a silent gap.
  add_test("${MIREL_SUITE_TARGET}.Listing" "${MIREL_SUITE_PROGRAM}" --gtest_list_tests)
  message(WARNING "${MIREL_SUITE_TARGET} could not list its tests (${listing_status}): ${listing_errors}")
  return()
endif()

string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line starts at the first column and ends with a dot, perhaps
  # followed by a "# TypeParam = ..." comment; its cases are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${suite}" "${MIREL_SUITE_PROGRAM}" "--gtest_filter=${suite}.*" --gtest_brief=1)
    set_tests_properties("${suite}" PROPERTIES
      ENVIRONMENT "${MIREL_SUITE_ENVIRONMENT}"
      TIMEOUT 600
      LABELS "${MIREL_SUITE_TARGET}")
  endif()
endforeach()
