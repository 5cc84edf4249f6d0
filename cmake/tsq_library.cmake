# One static library per source folder, from every .cpp in it. A folder without sources yet
# becomes an interface library, so that the targets above it can already name it.
function(tsq_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC} ${ARG_PRIVATE})
  endif()
endfunction()

# One GoogleTest executable per tested folder, from every .cpp in the test folder.
# Tests of folders that need an X display carry the label "display"; a display test that finds
# no display skips itself (GTEST_SKIP), so the label only helps to select them. A display test
# fails on any warning or critical that GLib, GDK or GTK print (tests/support/glib_log_check.h).
# OWN_DISPLAY: CTest runs each test on an X server of its own, so that no window, pointer grab
# (an open menu or combo list) or keystroke of one test reaches another.
# WINDOW_MANAGER: the same, with a reparenting window manager (openbox) on that server, as on a
# user's desktop.
function(tsq_tests name)
  cmake_parse_arguments(ARG "DISPLAY;OWN_DISPLAY;WINDOW_MANAGER" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TSQ_BINARY_DIR="${CMAKE_BINARY_DIR}" TSQ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set(labels unit)
  if(ARG_DISPLAY)
    set(labels display)
    target_link_libraries(${name} PRIVATE tsq_glib_log_check tsq_kit_test_support PkgConfig::XCOMPOSITE PkgConfig::GTK2)
  endif()
  if(ARG_WINDOW_MANAGER)
    tsq_run_on_own_display(${name} --window-manager)
  elseif(ARG_OWN_DISPLAY)
    tsq_run_on_own_display(${name})
  endif()
  # Cases of table tests are named by their generators, not by the bytes of their values.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS ${labels} TIMEOUT 300)
endfunction()

# Makes CTest start every test of the target through the own-display launcher (GoogleTest's
# discovery honours the emulator too; the launcher lists tests without a display). Call before
# gtest_discover_tests.
function(tsq_run_on_own_display target)
  set_target_properties(${target} PROPERTIES
    CROSSCOMPILING_EMULATOR "$<TARGET_FILE:tsq_run_on_own_display>;${ARGN}")
  add_dependencies(${target} tsq_run_on_own_display)
endfunction()
