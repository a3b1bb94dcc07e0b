# Shared build rules: warnings, sanitizers, and the helpers every folder uses.

set(ORV_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
                 -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)

# The sanitizer builds at -O1 with line tables only, as the sanitizers'
# manuals advise: fast enough for the whole suite, reports with every frame
# and line (inlined ones too), and far less to compile than -O2 with full
# debug information.
if(ORV_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -O1 -g1)
  add_link_options(-fsanitize=thread)
elseif(ORV_SANITIZE STREQUAL "address")
  # Undefined behaviour stops the program as a memory fault does, so that a
  # test cannot pass over it.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -O1 -g1)
  add_link_options(-fsanitize=address,undefined)
endif()
if(ORV_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()

# The ordinary build is hardened as Debian builds its packages: fortified
# string and memory calls, stack protection, read-only relocations bound at
# start, position-independent executables.
if(NOT ORV_SANITIZE AND NOT ORV_FUZZ AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_compile_options(-D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
include(CheckPIESupported)
check_pie_supported()

# What the tests of the sanitizer builds run with (the programs they start
# inherit it): a report with its stack.
set(ORV_SANITIZER_ENVIRONMENT "")
if(ORV_SANITIZE STREQUAL "address")
  set(ORV_SANITIZER_ENVIRONMENT UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=print_suppressions=0)
elseif(ORV_SANITIZE STREQUAL "thread")
  set(ORV_SANITIZER_ENVIRONMENT TSAN_OPTIONS=print_suppressions=0)
endif()

# What system libraries do on their own is left out of the reports by
# suppressions built into every program of a sanitizer build, not read from
# a file: a program the tests run as another user may not be able to reach
# the source tree (a clone in a private folder).
if(ORV_SANITIZE)
  set(suppressions_source ${PROJECT_BINARY_DIR}/SanitizerSuppressions.cpp)
  set(suppressions_code "// Made by cmake from cmake/*-suppressions.txt.\n")
  foreach(tool lsan tsan)
    set(list ${CMAKE_CURRENT_LIST_DIR}/${tool}-suppressions.txt)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
    file(READ ${list} text)
    string(APPEND suppressions_code
           "extern \"C\" __attribute__((visibility(\"default\"), used)) const char* __${tool}_default_suppressions() {\n"
           "  return R\"orvsupp(${text})orvsupp\";\n}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${suppressions_source} CONTENT "${suppressions_code}" @ONLY)
  add_library(orv_sanitizer_suppressions OBJECT ${suppressions_source})
endif()

# The program's private files (the privileged helper, the agent module),
# relative to the install prefix: Debian's lib/<multiarch>/orvandile.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(ORV_PRIVATE_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/orvandile)
else()
  set(ORV_PRIVATE_LIBDIR lib/orvandile)
endif()

# True when this build makes ordinary targets (not the fuzz-only build).
set(ORV_NORMAL_BUILD ON)
if(ORV_FUZZ)
  set(ORV_NORMAL_BUILD OFF)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/LogicLibraries.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Win32Programs.cmake)

# orv_library(name SOURCES ... [DEPS ...] [PUBLIC_DEPS ...] [SHARED] [QT] [UI])
# A static library (or module) for one folder; include paths start at the root.
# QT runs moc. UI makes it a ui library, which may hold widgets; any other
# library is a logic library and may not link Qt Widgets.
function(orv_library name)
  cmake_parse_arguments(A "SHARED;MODULE;QT;UI" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  if(A_MODULE)
    add_library(${name} MODULE ${A_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "")
  elseif(A_SHARED)
    add_library(${name} SHARED ${A_SOURCES})
  else()
    add_library(${name} STATIC ${A_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ORV_WARNINGS})
  if(A_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  if(NOT A_UI)
    orv_register_logic_library(${name})
  endif()
  orv_register_library(${name})
  if(A_DEPS)
    target_link_libraries(${name} PRIVATE ${A_DEPS})
  endif()
  if(A_PUBLIC_DEPS)
    target_link_libraries(${name} PUBLIC ${A_PUBLIC_DEPS})
  endif()
endfunction()

# What every program target gets: root includes, warnings, moc when asked.
function(orv_program name use_qt)
  add_executable(${name} ${ARGN})
  if(ORV_SANITIZE)
    target_link_libraries(${name} PRIVATE orv_sanitizer_suppressions)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ORV_WARNINGS})
  if(use_qt)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# orv_executable(name SOURCES ... [DEPS ...] [QT])
function(orv_executable name)
  cmake_parse_arguments(A "QT" "" "SOURCES;DEPS" ${ARGN})
  orv_program(${name} "${A_QT}" ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
endfunction()

# orv_test(name SOURCES ... DEPS ... LABELS unit|integration|x11|e2e [TSAN] [XVFB] [OPENBOX] [QT] [WINE]
#          [DEFINES ...] [BUILD_DEPENDS ...] [WRAPPER command ...])
# A GoogleTest program registered through test discovery. WRAPPER runs each
# of its tests (and the listing) through that command. XVFB runs it under
# its own Xvfb server (tools/with-xvfb); OPENBOX runs its tests a second time
# there under the Openbox window manager, as "openbox.NAME". TSAN also builds it in the
# ThreadSanitizer build, where only TSAN tests are made. DEFINES and
# BUILD_DEPENDS go here rather than on the target afterwards, since the test
# target does not exist in every build. WINE runs its tests in the run's Wine
# prefix, one at a time (they share its wineserver), after the prefix is made;
# without Wine or mingw-w64 the test is left out.
function(orv_test name)
  cmake_parse_arguments(A "TSAN;XVFB;OPENBOX;QT;WINE" "TIMEOUT" "SOURCES;DEPS;LABELS;DEFINES;BUILD_DEPENDS;WRAPPER"
                        ${ARGN})
  if(ORV_FUZZ)
    return()
  endif()
  if(ORV_SANITIZE STREQUAL "thread" AND NOT A_TSAN)
    return()
  endif()
  if(A_WINE AND NOT ORV_WINE_TESTS)
    return()
  endif()
  orv_program(${name} "${A_QT}" ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(A_DEFINES)
    target_compile_definitions(${name} PRIVATE ${A_DEFINES})
  endif()
  if(A_BUILD_DEPENDS)
    add_dependencies(${name} ${A_BUILD_DEPENDS})
  endif()
  set(labels ${A_LABELS})
  if(A_TSAN)
    list(APPEND labels tsan)
    set_property(GLOBAL APPEND PROPERTY ORV_TSAN_TESTS ${name})
  endif()
  set(timeout 300)
  if(A_TIMEOUT)
    set(timeout ${A_TIMEOUT})
  endif()
  if(A_XVFB)
    # Each test runs under an Xvfb server of its own; listing the tests needs
    # none. The discovery reads the emulator when it is called, so set it first.
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/with-xvfb)
  elseif(A_WRAPPER)
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${A_WRAPPER})
  endif()
  # The discovery's PROPERTIES flatten list values (several labels, several
  # environment entries), so the discovered tests get theirs from a file that
  # ctest reads after the discovery's own.
  gtest_discover_tests(${name} TEST_LIST ${name}_TESTS DISCOVERY_TIMEOUT 60)
  set(environment QT_QPA_PLATFORM=offscreen ORV_SOURCE_DIR=${PROJECT_SOURCE_DIR}
                  ORV_BINARY_DIR=${PROJECT_BINARY_DIR} ${ORV_SANITIZER_ENVIRONMENT})
  set(fixture "")
  if(A_WINE)
    list(APPEND environment ${ORV_WINE_ENVIRONMENT})
    set(fixture "    FIXTURES_REQUIRED wine_prefix RESOURCE_LOCK wine_prefix\n")
  endif()
  string(CONCAT properties
      "if(${name}_TESTS)\n"
      "  set_tests_properties(\${${name}_TESTS} PROPERTIES\n"
      "    LABELS \"${labels}\" TIMEOUT ${timeout}\n"
      "${fixture}"
      "    ENVIRONMENT \"${environment}\")\n"
      "endif()\n")
  if(A_XVFB AND A_OPENBOX)
    gtest_discover_tests(${name} TEST_PREFIX "openbox." TEST_LIST ${name}_OPENBOX_TESTS
                         DISCOVERY_TIMEOUT 60)
    string(APPEND properties
         "if(${name}_OPENBOX_TESTS)\n"
         "  set_tests_properties(\${${name}_OPENBOX_TESTS} PROPERTIES\n"
         "    LABELS \"${labels};openbox\" TIMEOUT ${timeout}\n"
         "    ENVIRONMENT \"${environment};ORV_WINDOW_MANAGER=openbox\")\n"
         "endif()\n")
  endif()
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake "${properties}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
               ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
endfunction()

# orv_python_test(name MODULE module LABELS ... [TIMEOUT seconds] [PYTHONPATH dir ...])
# A Python unittest module run from its folder, with the source and build
# folders in its environment and the shared helpers (tests/support) on its path.
function(orv_python_test name)
  cmake_parse_arguments(A "" "MODULE;TIMEOUT" "LABELS;PYTHONPATH" ${ARGN})
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(path ${A_PYTHONPATH} ${PROJECT_SOURCE_DIR}/tests/support)
  list(JOIN path ":" path)
  set(timeout 120)
  if(A_TIMEOUT)
    set(timeout ${A_TIMEOUT})
  endif()
  add_test(NAME ${name} COMMAND ${Python3_EXECUTABLE} -m unittest -v ${A_MODULE}
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set(environment PYTHONPATH=${path} ORV_SOURCE_DIR=${PROJECT_SOURCE_DIR}
                  ORV_BINARY_DIR=${PROJECT_BINARY_DIR} PYTHONDONTWRITEBYTECODE=1 ${ORV_SANITIZER_ENVIRONMENT})
  set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}" TIMEOUT ${timeout}
                       ENVIRONMENT "${environment}")
endfunction()

# orv_benchmark(name SOURCES ... DEPS ...): a Google Benchmark program run by ./run bench.
function(orv_benchmark name)
  cmake_parse_arguments(A "QT" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ORV_NORMAL_BUILD OR ORV_SANITIZE)
    return()
  endif()
  orv_program(${name} "${A_QT}" ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY ORV_BENCHMARKS "$<TARGET_FILE:${name}>")
endfunction()

# orv_fuzzer(name SOURCES ... DEPS ... CORPUS dir): a libFuzzer target, only in
# the fuzz build; ctest there runs it briefly over its seed corpus.
function(orv_fuzzer name)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  if(NOT ORV_FUZZ)
    return()
  endif()
  orv_program(${name} OFF ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  # New inputs go to a build folder, never into the seed corpus in the sources.
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}.corpus)
  file(MAKE_DIRECTORY ${work})
  add_test(NAME fuzz.${name}
           COMMAND ${name} -runs=20000 -max_total_time=30 ${work} ${A_CORPUS})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 120)
  set_property(GLOBAL APPEND PROPERTY ORV_FUZZERS "$<TARGET_FILE:${name}> ${A_CORPUS}")
  set_property(GLOBAL APPEND PROPERTY ORV_FUZZER_TARGETS ${name})
endfunction()

if(NOT ORV_FUZZ)
  find_package(GTest REQUIRED)
  if(NOT ORV_SANITIZE)
    find_package(benchmark REQUIRED)
  endif()
endif()
