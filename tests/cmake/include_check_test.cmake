# Plants files in a folder of their own and runs the include check on them, case by case:
# each case is a folder, what it may use, its files as "name: line|line", and whether the check
# must pass. CHECK is the check's script, WORK a scratch folder.
set(failures "")

function(check_case label folder mayUse options expect)
  set(dir ${WORK}/${label}/${folder})
  file(REMOVE_RECURSE ${WORK}/${label})
  file(MAKE_DIRECTORY ${dir})
  set(files "")
  foreach(spec ${ARGN})
    string(REGEX MATCH "^[^:]+" name "${spec}")
    string(REGEX REPLACE "^[^:]+: *" "" body "${spec}")
    string(REPLACE "|" "\n" body "${body}")
    file(WRITE ${dir}/${name} "${body}\n")
    list(APPEND files ${dir}/${name})
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} "-DMAY_USE=${mayUse}" "-DGTK_FILES=" ${options}
                          "-DFILES=${files}" -DSTAMP=${WORK}/${label}/stamp -P ${CHECK}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect STREQUAL "pass" AND NOT status EQUAL 0)
    set(failures "${failures}\n${label}: refused, expected to pass:\n${err}" PARENT_SCOPE)
  elseif(expect STREQUAL "refuse" AND status EQUAL 0)
    set(failures "${failures}\n${label}: passed, expected to be refused" PARENT_SCOPE)
  endif()
endfunction()

set(no_option "-DALLOW_CIRCLES=")
check_case(quoted_upward kit "foundation" ${no_option} refuse "a.cpp: #include \"items/item_list.h\"")
check_case(angled_upward kit "foundation" ${no_option} refuse "a.cpp: #include <items/item_list.h>")
check_case(allowed_folder ui "foundation;items" ${no_option} pass "a.cpp: #include <items/item_list.h>|#include \"foundation/stream.h\"")
check_case(x11_outside_kit ui "kit" ${no_option} refuse "a.cpp: #include <X11/Xlib.h>")
check_case(cairo_outside_kit ui "kit" ${no_option} refuse "a.cpp: #include <cairo.h>")
check_case(pango_outside_kit ui "kit" ${no_option} refuse "a.cpp: #include <pango/pangocairo.h>")
check_case(gtk_outside_kit ui "kit" ${no_option} refuse "a.cpp: #include <gtk/gtk.h>")
check_case(x11_in_kit kit "foundation" ${no_option} pass "a.cpp: #include <X11/Xlib.h>|#include <cairo.h>")
check_case(gl_outside_gl items "gl" ${no_option} refuse "a.cpp: #include <GL/gl.h>")
check_case(system_headers items "gl" ${no_option} pass "a.cpp: #include <sys/stat.h>|#include <fmt/printf.h>|#include <vector>")
check_case(header_not_granted items "kit/canvas.h" ${no_option} refuse "a.cpp: #include \"kit/form.h\"")
check_case(header_granted items "kit/canvas.h;kit/bitmap.h" ${no_option} pass "a.cpp: #include \"kit/canvas.h\"|#include <kit/bitmap.h>")
check_case(circle_of_two gl "" ${no_option} refuse
           "a.cpp: #include \"gl/a.h\"|#include \"gl/b.h\"" "a.h: " "b.cpp: #include \"gl/b.h\"|#include \"gl/a.h\"" "b.h: ")
check_case(circle_of_three gl "" ${no_option} refuse
           "a.cpp: #include \"gl/b.h\"" "b.h: #include \"gl/c.h\"" "c.cpp: #include \"gl/a.h\"" "a.h: " "c.h: ")
check_case(circle_allowed gl "" "-DALLOW_CIRCLES=ON" pass
           "a.cpp: #include \"gl/b.h\"" "b.cpp: #include \"gl/a.h\"" "a.h: " "b.h: ")
check_case(one_direction gl "" ${no_option} pass
           "a.cpp: #include \"gl/a.h\"|#include \"gl/b.h\"|#include \"gl/c.h\"" "a.h: #include \"gl/b.h\""
           "b.cpp: #include \"gl/b.h\"|#include \"gl/c.h\"" "b.h: " "c.cpp: #include \"gl/c.h\"" "c.h: ")
# Includes that name a file by another path than the folder-prefixed one are judged as that file.
check_case(climbing_upward kit "foundation" ${no_option} refuse "a.cpp: #include \"../ui/startup.h\"")
check_case(climbing_into_own_folder ui "kit" ${no_option} pass "a.cpp: #include \"../ui/b.h\"" "b.h: ")
check_case(bare_name_closes_circle items "" ${no_option} refuse
           "item.cpp: #include \"items/item.h\"|#include \"item_list.h\"" "item.h: "
           "item_list.h: #include \"items/item.h\"" "item_list.cpp: #include \"items/item_list.h\"")
check_case(bare_name_one_direction items "" ${no_option} pass
           "item.cpp: #include \"item.h\"|#include \"item_list.h\"" "item.h: " "item_list.h: ")
check_case(glib_outside_kit ui "kit" ${no_option} refuse "a.cpp: #include <glib.h>")
check_case(gobject_outside_kit ui "kit" ${no_option} refuse "a.cpp: #include <glib-object.h>")
check_case(gio_outside_kit ui "kit" ${no_option} refuse "a.cpp: #include <gio/gio.h>")

if(failures)
  message(FATAL_ERROR "include check cases that went wrong:${failures}")
endif()
