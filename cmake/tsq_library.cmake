# One static library per source folder, from every .cpp in it. A folder without sources yet
# becomes an interface library, so that the targets above it can already name it.
function(tsq_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    # The code that the fuzz targets reach reports its coverage to libFuzzer; in the tests the
    # instrumentation only counts.
    if(TSQ_FUZZ)
      target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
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
  if(TSQ_TEST_GROUP_SIZE GREATER 1)
    tsq_grouped_sources(sources ${name} ${sources})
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

# Compiles the test files of a target a few at a time, each group as one translation unit (a
# unity build): most of a test file's compile is parsing GoogleTest and the fixtures' headers,
# which a group parses once. Sets out to the generated group sources.
#
# A file's group follows from a hash of its name and the number of groups (rendezvous hashing),
# so adding a file moves no other file into a new neighbourhood, except into a group that the
# added file opens. Files of one group share one translation unit: their names at file scope,
# those in anonymous namespaces too, must differ, and a file still includes all it uses.
# Xlib's macros (Status, None, Bool, ...) would break the files after one that includes it, so
# a group takes last the files that include Xlib, GDK's X header or a GLX header ("...glx...h").
# The groups include the files by their path under the source folder, so that the compiler
# cache finds the objects of another clone of the project.
function(tsq_grouped_sources out target)
  list(LENGTH ARGN count)
  math(EXPR groups "(${count} + ${TSQ_TEST_GROUP_SIZE} - 1) / ${TSQ_TEST_GROUP_SIZE}")
  math(EXPR last "${groups} - 1")
  foreach(group RANGE ${last})
    set(first_${group} "")
    set(then_${group} "")
  endforeach()
  foreach(source ${ARGN})
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${source})
    set(best_weight "")
    foreach(group RANGE ${last})
      string(MD5 weight "${path} ${group}")
      if(weight STRGREATER best_weight)
        set(best_weight ${weight})
        set(best ${group})
      endif()
    endforeach()
    file(STRINGS ${source} xlib REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](X11/|[^>\"]*gdkx\\.h|[^>\"]*glx[^>\"]*\\.h)")
    if(xlib)
      string(APPEND then_${best} "#include \"${path}\"\n")
    else()
      string(APPEND first_${best} "#include \"${path}\"\n")
    endif()
  endforeach()
  set(grouped "")
  foreach(group RANGE ${last})
    set(members "${first_${group}}${then_${group}}")
    if(members)
      set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_groups/group_${group}.cpp)
      file(CONFIGURE OUTPUT ${file} CONTENT "// Generated by tsq_grouped_sources.\n${members}")
      list(APPEND grouped ${file})
    endif()
  endforeach()
  set(${out} ${grouped} PARENT_SCOPE)
endfunction()

# Makes the build of the folder's library refuse an include against the layers: of a folder of
# ours that is not in MAY_USE (above it, or beside it without a right to it; an entry such as
# kit/canvas.h grants that header only), of GTK, X11, cairo or pango outside the kit and the
# folder's GTK_FILES, or of GL's headers outside gl/; and files of the folder that include each
# other in a circle (unless ALLOW_CIRCLES: a folder whose circles are still to be untied). Checked
# again whenever a file of the folder changes.
function(tsq_check_includes name)
  cmake_parse_arguments(ARG "ALLOW_CIRCLES" "" "MAY_USE;GTK_FILES" ${ARGN})
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}_includes.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} "-DMAY_USE=${ARG_MAY_USE}" "-DGTK_FILES=${ARG_GTK_FILES}" -DALLOW_CIRCLES=${ARG_ALLOW_CIRCLES}
            "-DFILES=${files}" -DSTAMP=${stamp} -DROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
    COMMENT "Checking the includes of ${folder}/"
    VERBATIM)
  add_custom_target(${name}_includes DEPENDS ${stamp})
  add_dependencies(${name} ${name}_includes)
endfunction()
