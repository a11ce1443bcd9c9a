# Tests against other programs' image files and readers (ImageMagick,
# Pillow, icotool), through tools/icon_probe. A check whose program is
# missing exits 77 and is reported as skipped.

# The first Python 3 that has Pillow, else any Python 3.
tesselyn_find_pillow_python(interop_python)
find_program(interop_python_on_path NAMES python3)
if(NOT interop_python AND interop_python_on_path)
  set(interop_python "${interop_python_on_path}")
endif()

if(interop_python)
  foreach(check bitmaps-imagemagick bitmaps-pillow bitmaps-compressed icons-imagemagick icons-icotool saved-pillow saved-imagemagick
                saved-icotool saved-png-pillow saved-png-imagemagick saved-png-loads-back saved-png-pngcheck saved-png-gdk-pixbuf saved-png-chromium
                saved-png-pillow-exact saved-png-imagemagick-exact saved-cur-pillow
                saved-cur-imagemagick saved-cur-icotool foreign-files foreign-cursors)
    add_test(NAME interop.${check}
             COMMAND "${interop_python}" ${CMAKE_CURRENT_LIST_DIR}/interop.py --probe $<TARGET_FILE:icon_probe> ${check})
    set_tests_properties(interop.${check} PROPERTIES LABELS interop SKIP_RETURN_CODE 77 TIMEOUT 120)
  endforeach()
else()
  message(STATUS "No Python 3: the interop tests are left out")
endif()

# The window build's zlib and the browser build's (under node) answer a
# table of streams alike.
find_program(zlib_node NAMES node nodejs)
if(interop_python)
  add_test(NAME zlib_builds_agree
           COMMAND "${interop_python}" ${CMAKE_CURRENT_LIST_DIR}/zlib_builds.py --native $<TARGET_FILE:zlib_runner>
                   --web ${PROJECT_SOURCE_DIR}/build-web/zlib_runner.js --node "${zlib_node}")
  set_tests_properties(zlib_builds_agree PROPERTIES LABELS imagefiles SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
