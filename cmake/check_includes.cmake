# Refuses an include that runs against the house's layers (cmake -P, run by the build for each
# folder; see tsq_check_includes in tsq_library.cmake). A folder includes its own headers and
# those of the folders it may use; GTK's headers (gtk, gdk, gdk-pixbuf, glib) only the kit and
# the files named in GTK_FILES include.
#   FOLDER     the folder checked, e.g. "items"
#   MAY_USE    the folders of ours it may include, ";"-separated
#   GTK_FILES  files of the folder that may include GTK, ";"-separated (the kit: all of them)
#   FILES      the files to check, ";"-separated
#   STAMP      written when every file passes
set(ours foundation picture kit gl shaderfile render items ui app)
set(refused "")
foreach(file ${FILES})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  get_filename_component(name ${file} NAME)
  foreach(line ${lines})
    if(line MATCHES "#[ \t]*include[ \t]*\"([a-z_]+)/")
      set(folder ${CMAKE_MATCH_1})
      list(FIND ours ${folder} known)
      list(FIND MAY_USE ${folder} allowed)
      if(known GREATER -1 AND allowed LESS 0 AND NOT folder STREQUAL FOLDER)
        string(APPEND refused "\n  ${file}: ${line}  (${FOLDER}/ may use ${MAY_USE})")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<(gtk|gdk|gdk-pixbuf|glib)/")
      list(FIND GTK_FILES ${name} gtkAllowed)
      if(NOT FOLDER STREQUAL "kit" AND gtkAllowed LESS 0)
        string(APPEND refused "\n  ${file}: ${line}  (GTK stays in the kit)")
      endif()
    endif()
  endforeach()
endforeach()
if(refused)
  message(FATAL_ERROR "includes against the layers of the house:${refused}")
endif()
file(WRITE ${STAMP} "")
