# Refuses an include that runs against the house's layers, or files of one folder that include
# each other in a loop (cmake -P, run by the build for each folder; see tsq_check_includes in
# tsq_library.cmake).
#   FOLDER     the folder checked, e.g. "items"
#   MAY_USE    what of ours it may include, ";"-separated: a folder ("gl") for all of its headers,
#              or a header ("kit/canvas.h") where it may use that part of a folder only
#   GTK_FILES  files of the folder that may include GTK, X11, cairo and pango (the kit: all)
#   FILES      the files to check, ";"-separated
#   ALLOW_CIRCLES  when true, circles inside the folder are not refused
#   STAMP      written when every file passes
#   ROOT       the folder the includes of ours are written from (the source tree); by default
#              the parent of the first file's folder
#
# Every include is first resolved to the file it names, as the compiler finds it: a quoted one
# beside the including file, then from ROOT; an angled one from ROOT. So "items/item.h",
# <items/item.h>, "item.h" inside items/ and "../items/item.h" from another folder all name one
# file and are judged alike. GTK and the libraries under it (GDK, GLib, GObject, GIO, X11, cairo,
# pango) stay where GTK may be; GL's own headers stay in gl/, whose loader every other folder
# calls through.
#
# A room is a source file with its header (foo.cpp and foo.h); the rooms of a folder must not
# include each other in a circle, so that each folder reads from its top down.
set(ours foundation picture kit gl shaderfile render items ui app)
# A header of GTK's family by its first name: <gtk/gtk.h>, <glib.h>, <glib-object.h>,
# <gio/gio.h>, <cairo.h>, <pango/pango.h>, <X11/Xlib.h>, ...
set(gtk_family_pattern "^(gtk|gdk|gdk-pixbuf|glib|glib-object|gobject|gio|gmodule|X11|cairo|pango)([-/.]|$)")

if(NOT ROOT)
  list(GET FILES 0 first)
  get_filename_component(first_folder ${first} DIRECTORY)
  get_filename_component(ROOT ${first_folder} DIRECTORY)
endif()

# The include's file as a path from ROOT (for a file of the tree, "items/item.h"), or the header
# as written when it names no file of the tree (a system header).
function(resolve_include file header quoted out)
  get_filename_component(dir ${file} DIRECTORY)
  set(candidates "")
  if(quoted)
    list(APPEND candidates "${dir}/${header}")
  endif()
  list(APPEND candidates "${ROOT}/${header}")
  foreach(candidate ${candidates})
    cmake_path(NORMAL_PATH candidate)
    if(EXISTS ${candidate})
      cmake_path(RELATIVE_PATH candidate BASE_DIRECTORY ${ROOT} OUTPUT_VARIABLE relative)
      set(${out} ${relative} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  # A file not there (yet): a quoted name without a folder, or one that climbs, is read beside
  # the including file, as the compiler would look first.
  if(quoted AND (NOT header MATCHES "/" OR header MATCHES "^\\.\\.?/"))
    set(candidate "${dir}/${header}")
    cmake_path(NORMAL_PATH candidate)
    cmake_path(RELATIVE_PATH candidate BASE_DIRECTORY ${ROOT} OUTPUT_VARIABLE relative)
    set(${out} ${relative} PARENT_SCOPE)
  else()
    set(${out} ${header} PARENT_SCOPE)
  endif()
endfunction()

function(may_include header out)  # header: "folder/file.h"
  string(REGEX MATCH "^[^/]+" folder "${header}")
  list(FIND MAY_USE "${folder}" whole)
  list(FIND MAY_USE "${header}" part)
  if(folder STREQUAL FOLDER OR whole GREATER -1 OR part GREATER -1)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

set(refused "")
set(rooms "")
foreach(file ${FILES})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  get_filename_component(name ${file} NAME)
  get_filename_component(room ${file} NAME_WE)
  list(APPEND rooms ${room})
  foreach(line ${lines})
    if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^\">]+)[\">]")
      continue()
    endif()
    set(written ${CMAKE_MATCH_2})
    set(quoted FALSE)
    if(CMAKE_MATCH_1 STREQUAL "\"")
      set(quoted TRUE)
    endif()
    resolve_include(${file} ${written} ${quoted} header)
    string(REGEX MATCH "^[^/]+" top "${header}")
    if(header MATCHES "/")
      list(FIND ours ${top} isOurs)
    else()
      set(isOurs -1)
    endif()
    set(isGtk -1)
    if(written MATCHES "${gtk_family_pattern}")
      set(isGtk 0)
    endif()
    if(isOurs GREATER -1)
      may_include(${header} allowed)
      if(NOT allowed)
        string(APPEND refused "\n  ${file}: ${line}  (${FOLDER}/ may use ${MAY_USE})")
      elseif(top STREQUAL FOLDER)
        get_filename_component(target ${header} NAME_WE)
        if(NOT target STREQUAL room)
          list(APPEND uses_${room} ${target})
        endif()
      endif()
    elseif(isGtk GREATER -1)
      list(FIND GTK_FILES ${name} gtkAllowed)
      if(NOT FOLDER STREQUAL "kit" AND gtkAllowed LESS 0)
        string(APPEND refused "\n  ${file}: ${line}  (GTK, X11, cairo and pango stay in the kit)")
      endif()
    elseif(top STREQUAL "GL" AND NOT FOLDER STREQUAL "gl")
      string(APPEND refused "\n  ${file}: ${line}  (GL's headers stay in gl/)")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES rooms)

# Depth-first search over the rooms; a room met again while it is still on the path closes a
# circle, which is reported with its whole path.
function(visit room path)
  set(state_${room} active PARENT_SCOPE)
  set(state_${room} active)
  foreach(next ${uses_${room}})
    if(state_${next} STREQUAL "active")
      list(FIND path ${next} from)
      list(SUBLIST path ${from} -1 circle)
      list(APPEND circle ${room} ${next})
      list(JOIN circle " -> " text)
      set(circles "${circles}\n  ${FOLDER}/: ${text}")
    elseif(NOT state_${next} STREQUAL "done")
      list(FIND rooms ${next} known)
      if(known GREATER -1)
        if(path)
          visit(${next} "${path};${room}")
        else()
          visit(${next} "${room}")
        endif()
      endif()
    endif()
  endforeach()
  set(state_${room} done)
  foreach(other ${rooms})
    set(state_${other} ${state_${other}} PARENT_SCOPE)
  endforeach()
  set(circles "${circles}" PARENT_SCOPE)
endfunction()

set(circles "")
foreach(room ${rooms})
  if(NOT DEFINED state_${room})
    visit(${room} "")
  endif()
endforeach()
if(circles AND NOT ALLOW_CIRCLES)
  string(APPEND refused "\nfiles that include each other in a circle:${circles}")
endif()

if(refused)
  message(FATAL_ERROR "includes against the layers of the house:${refused}")
endif()
file(WRITE ${STAMP} "")
