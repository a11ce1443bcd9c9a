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
                saved-icotool saved-png-pillow saved-png-imagemagick saved-png-loads-back saved-cur-pillow
                saved-cur-imagemagick saved-cur-icotool foreign-files foreign-cursors)
    add_test(NAME interop.${check}
             COMMAND "${interop_python}" ${CMAKE_CURRENT_LIST_DIR}/interop.py --probe $<TARGET_FILE:icon_probe> ${check})
    set_tests_properties(interop.${check} PROPERTIES LABELS interop SKIP_RETURN_CODE 77 TIMEOUT 120)
  endforeach()
else()
  message(STATUS "No Python 3: the interop tests are left out")
endif()
