# The exporter's files read by other programs (Pillow, icotool, ImageMagick,
# gdk-pixbuf, icns2png, headless Chromium), through `tesselyn export`. A
# check whose program is missing exits 77 and is reported as skipped.
tesselyn_find_pillow_python(families_python)
if(families_python AND TARGET tesselyn)
  foreach(check ico-pillow ico-icotool cur-icotool ico-imagemagick ico-gdk-pixbuf icns-readers png-scales
                favicon-chromium command-line)
    add_test(NAME families.${check}
             COMMAND "${families_python}" ${CMAKE_CURRENT_LIST_DIR}/families.py --tesselyn $<TARGET_FILE:tesselyn> ${check})
    set_tests_properties(families.${check} PROPERTIES LABELS "families;interop" SKIP_RETURN_CODE 77 TIMEOUT 180)
  endforeach()
endif()
