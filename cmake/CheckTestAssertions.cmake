# Fails when a test uses QtTest's checking macros. Inside a GoogleTest body a
# failed QVERIFY, QCOMPARE or QTRY_* only returns from the function, and the
# test is reported as passed: waits go through QTest::qWaitFor and a gtest
# assertion instead.
# Run as: cmake -DTESTS=<folder of the tests> -P CheckTestAssertions.cmake
if(NOT TESTS)
  message(FATAL_ERROR "TESTS is not set")
endif()
file(GLOB_RECURSE sources "${TESTS}/*.cpp" "${TESTS}/*.h")
set(problems "")
foreach(source ${sources})
  file(STRINGS "${source}" lines REGEX "(QTRY_[A-Z_]+|QCOMPARE|QVERIFY[A-Z0-9_]*)\\(")
  if(lines)
    file(RELATIVE_PATH shown "${TESTS}" "${source}")
    string(APPEND problems "${shown}: ${lines}\n")
  endif()
endforeach()
if(problems)
  message(NOTICE "QtTest checks that cannot fail a GoogleTest test:\n${problems}")
  message(FATAL_ERROR "Use ASSERT_TRUE(QTest::qWaitFor(...)) or EXPECT_* instead (listed above).")
endif()
list(LENGTH sources count)
message(STATUS "${count} test files use only GoogleTest's checks")
