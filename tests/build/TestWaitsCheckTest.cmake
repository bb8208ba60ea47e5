# scripts/check-test-waits refuses each wait that cannot fail its case, names
# its file and line, and passes waits that fail, macros named only in
# comments and strings, and dropped answers whose comment says why.
#   cmake -DCHECK=<check-test-waits> -DWORK=<scratch folder> -P TestWaitsCheckTest.cmake
set(root ${WORK}/test-waits)
file(REMOVE_RECURSE ${root})

function(run_check out rc)
  execute_process(COMMAND ${CHECK} ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  set(${out} "${stdout}${stderr}" PARENT_SCOPE)
  set(${rc} ${result} PARENT_SCOPE)
endfunction()

# Waits that fail their case, and QtTest's names where no code reads them.
file(WRITE ${root}/good/SoundTest.cpp [==[
// QTRY_VERIFY_WITH_TIMEOUT(done, 200) would pass on its time-out here.
TEST(Sound, Waits)
{
    ASSERT_TRUE(testsupport::WaitUntil([&] { return done; }, 200)) << "QVERIFY(done) never held";
    /* QCOMPARE(a, 2);
       QFAIL("x"); */
    const char* name = "QTRY_COMPARE(a, 2)";
    // The picture taken last is judged below.
    (void)testsupport::WaitUntil([&] { return drawn(); }, 200);
    (void)QTest::qWaitForWindowExposed(&window);  // exposed or not, the grab below says
    EXPECT_TRUE(QVERIFYING_HELPER(name));
}
]==])
run_check(answer rc ${root}/good)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the check refused waits that fail their case:\n${answer}")
endif()

# Each case: the line written at line 3 of a test file, and what the check must
# say of it (a semicolon in the line is written @SC@, a list's separator here).
set(cases
  "    QTRY_VERIFY_WITH_TIMEOUT(false, 200)§the QtTest macro QTRY_VERIFY_WITH_TIMEOUT fails nothing"
  "    QTRY_COMPARE_WITH_TIMEOUT(a, 2, 200)§the QtTest macro QTRY_COMPARE_WITH_TIMEOUT fails nothing"
  "    QTRY_VERIFY(ready())§the QtTest macro QTRY_VERIFY fails nothing"
  "    QVERIFY2(ok, \"said\")§the QtTest macro QVERIFY2 fails nothing"
  "    QCOMPARE(a, 2)§the QtTest macro QCOMPARE fails nothing"
  "    /* skipped */ QFAIL(\"no\")§the QtTest macro QFAIL fails nothing"
  "    QSKIP(\"later\")§the QtTest macro QSKIP fails nothing"
  "    (void)QTest::qWaitFor([&] { return done@SC@ }, 200)§a wait whose answer is dropped"
  "    (void) qWaitFor([&] { return done@SC@ })§a wait whose answer is dropped"
  "    static_cast<void>(QTest::qWaitFor([&] { return done@SC@ }))§a wait whose answer is dropped"
  "    std::ignore = QTest::qWaitForWindowActive(&window)§a wait whose answer is dropped"
  "    (void)testsupport::WaitUntil([&] { return done@SC@ }, 200)§a wait whose answer is dropped"
  "    (void)RunPosted()§a wait whose answer is dropped")
set(n 0)
foreach(case IN LISTS cases)
  string(REPLACE "§" ";" parts "${case}")
  list(GET parts 0 line)
  list(GET parts 1 verdict)
  string(REPLACE "@SC@" "\;" line "${line}")
  math(EXPR n "${n} + 1")
  set(file ${root}/case${n}/Case${n}Test.cpp)
  file(WRITE ${file} "TEST(Case, ${n})\n{\n${line};\n}\n")
  run_check(answer rc ${root}/case${n})
  if(rc EQUAL 0)
    message(FATAL_ERROR "the check passed \"${line}\":\n${answer}")
  endif()
  string(FIND "${answer}" "${file}:3: ${verdict}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not say \"${file}:3: ${verdict}\" of \"${line}\":\n${answer}")
  endif()
endforeach()

# A folder that is not there is an error, not a pass.
run_check(answer rc ${root}/missing)
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a folder that does not exist:\n${answer}")
endif()
file(REMOVE_RECURSE ${root})
message(STATUS "The wait check refuses QtTest's macros and unexplained dropped waits, with their lines")
