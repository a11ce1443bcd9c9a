# Whole sessions with the real program under Xvfb, driven with xdotool
# (label e2e). They need Xvfb, xauth, xdotool, ImageMagick's convert and a
# Python 3 with Pillow; without them they are left out.
if(TARGET tesselyn)
  find_program(TESSELYN_E2E_XVFB Xvfb)
  find_program(TESSELYN_E2E_XAUTH xauth)
  find_program(TESSELYN_E2E_XDOTOOL xdotool)
  find_program(TESSELYN_E2E_CONVERT convert)

  tesselyn_find_pillow_python(e2e_python)

  if(e2e_python AND TESSELYN_E2E_XVFB AND TESSELYN_E2E_XAUTH AND TESSELYN_E2E_XDOTOOL AND TESSELYN_E2E_CONVERT)
    set(e2e_cases paint_and_save missing_file bitmap help close_button resized foreign_icon killed_save names)
    if(WIN32)
      # strace kills the Linux program at a system call; Wine's calls are not the program's.
      list(REMOVE_ITEM e2e_cases killed_save)
      message(STATUS "Windows build: e2e_killed_save is a Linux test (strace)")
    endif()
    foreach(case ${e2e_cases})
      add_test(NAME e2e_${case}
               COMMAND "${e2e_python}" ${CMAKE_CURRENT_LIST_DIR}/e2e_test.py --program $<TARGET_FILE:tesselyn>
                       --font ${PROJECT_SOURCE_DIR}/src/platform/font8x16.cpp --case ${case})
      set_tests_properties(e2e_${case} PROPERTIES LABELS e2e TIMEOUT 60)
    endforeach()
  else()
    message(STATUS "Xvfb, xauth, xdotool, convert or Python 3 with Pillow not found: the e2e tests are left out")
  endif()
endif()
