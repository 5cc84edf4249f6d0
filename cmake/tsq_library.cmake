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

# One GoogleTest executable per tested folder, from every .cpp in the test folder and the files
# of tests/support/ it names after SUPPORT.
# Tests of folders that need an X display carry the label "display"; a display test that finds
# no display skips itself (GTEST_SKIP), so the label only helps to select them.
function(tsq_tests name)
  cmake_parse_arguments(ARG "DISPLAY" "" "LIBS;SUPPORT" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  if(ARG_DISPLAY)
    list(APPEND sources ${CMAKE_SOURCE_DIR}/tests/kit/own_window_pixels.cpp)
    list(REMOVE_DUPLICATES sources)
  endif()
  foreach(file ${ARG_SUPPORT})
    list(APPEND sources ${CMAKE_SOURCE_DIR}/tests/support/${file})
  endforeach()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TSQ_BINARY_DIR="${CMAKE_BINARY_DIR}" TSQ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set(labels unit)
  if(ARG_DISPLAY)
    set(labels display)
    target_link_libraries(${name} PRIVATE PkgConfig::XCOMPOSITE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${labels} TIMEOUT 300)
endfunction()
