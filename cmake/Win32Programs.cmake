# Win32 programs of the project (the Wine bridge, the Win32 AOL stand-in),
# built with Debian's mingw-w64 cross compiler beside the native programs.
# They link statically, so that a Wine prefix needs no runtime DLL of ours.
# Without the compiler they are left out, and the tests that run them with them.

find_program(ORV_MINGW_CXX NAMES x86_64-w64-mingw32-g++-win32 x86_64-w64-mingw32-g++)
find_program(ORV_CCACHE ccache)
if(ORV_MINGW_CXX)
  message(STATUS "Win32 programs: ${ORV_MINGW_CXX}")
else()
  message(STATUS "Win32 programs: no mingw-w64 compiler, left out")
endif()

# orv_win32_program(name CONSOLE|GUI SOURCES ... [LIBS ...])
# Makes bin/NAME.exe; the target NAME stands for it.
function(orv_win32_program name)
  cmake_parse_arguments(A "CONSOLE;GUI" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ORV_MINGW_CXX OR NOT ORV_NORMAL_BUILD)
    return()
  endif()
  set(launcher)
  if(ORV_CCACHE)
    set(launcher ${ORV_CCACHE})
  endif()
  set(flags -std=c++20 -O2 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
            -Wold-style-cast -DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX -D_WIN32_WINNT=0x0601
            -I${PROJECT_SOURCE_DIR})
  set(objects)
  foreach(source ${A_SOURCES})
    get_filename_component(source_path ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source_path})
    set(object ${CMAKE_CURRENT_BINARY_DIR}/${name}.win32/${relative}.obj)
    get_filename_component(object_dir ${object} DIRECTORY)
    file(MAKE_DIRECTORY ${object_dir})
    add_custom_command(OUTPUT ${object}
      COMMAND ${launcher} ${ORV_MINGW_CXX} ${flags} -MD -MF ${object}.d -c ${source_path} -o ${object}
      DEPENDS ${source_path} DEPFILE ${object}.d
      COMMENT "Win32 ${relative}" VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  set(subsystem -mconsole)
  if(A_GUI)
    set(subsystem -mwindows)
  endif()
  set(libs)
  foreach(lib ${A_LIBS})
    list(APPEND libs -l${lib})
  endforeach()
  set(exe ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name}.exe)
  add_custom_command(OUTPUT ${exe}
    COMMAND ${ORV_MINGW_CXX} -static -s ${subsystem} ${objects} -o ${exe} ${libs}
    DEPENDS ${objects} COMMENT "Win32 program ${name}.exe" VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${exe})
  set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE_PATH ${exe})
endfunction()

# The tests that run Win32 programs under Wine share one prefix per build
# tree, made once per run by the fixture test wine_prefix_setup.
find_program(ORV_WINE wine)
set(ORV_WINE_TESTS OFF)
if(ORV_MINGW_CXX AND ORV_WINE AND ORV_NORMAL_BUILD)
  set(ORV_WINE_TESTS ON)
endif()
set(ORV_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
# Wine reads its programs' arguments and environment in the locale's code
# set: UTF-8 here, whatever the machine's locale; the client's ANSI code
# page stays Windows-1252.
set(ORV_WINE_ENVIRONMENT ORV_WINE_PREFIX=${ORV_WINE_PREFIX} WINEPREFIX=${ORV_WINE_PREFIX} WINEDEBUG=-all
                         LC_ALL=C.UTF-8 WINEDLLOVERRIDES=mscoree,mshtml=)
