# The SDL window: unit tests of its window-free pieces, and tests of the real
# window under Xvfb (label `window`) where Xvfb, xauth and xdotool are found.
if(TARGET tesselyn_platform_sdl)
  file(GLOB sdl_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/sdl/*.cpp)
  if(sdl_test_sources)
    add_executable(tests_platform_sdl ${sdl_test_sources})
    target_link_libraries(tests_platform_sdl PRIVATE tesselyn_platform_sdl GTest::gtest_main)
    gtest_discover_tests(tests_platform_sdl DISCOVERY_TIMEOUT 60 PROPERTIES LABELS platform)
  endif()

  find_package(Python3 COMPONENTS Interpreter)
  find_program(TESSELYN_XVFB Xvfb)
  find_program(TESSELYN_XAUTH xauth)
  find_program(TESSELYN_XDOTOOL xdotool)
  if(Python3_Interpreter_FOUND)
    set(window_test ${CMAKE_CURRENT_LIST_DIR}/window_test.py --probe $<TARGET_FILE:tesselyn_window_probe>
                    --program $<TARGET_FILE:tesselyn>)
    set(window_cases no_display)
    if(TESSELYN_XVFB AND TESSELYN_XAUTH AND TESSELYN_XDOTOOL)
      list(APPEND window_cases scale1 scale2 keys idle close tone editor)
    else()
      message(STATUS "Xvfb, xauth or xdotool not found: the real-window tests are left out")
    endif()
    if(TESSELYN_XVFB AND TESSELYN_XAUTH AND TESSELYN_XDOTOOL)
      foreach(case quit_question_scale1 quit_question_scale4 overwrite_question_scale1 overwrite_question_scale4
                   help_page_scale1 help_page_scale4)
        add_test(NAME window_${case} COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/window_waits_test.py
                 --program $<TARGET_FILE:tesselyn> --replay $<TARGET_FILE:replay_session>
                 --icon ${PROJECT_SOURCE_DIR}/data/tesselyn.ico --case ${case})
        set_tests_properties(window_${case} PROPERTIES LABELS window TIMEOUT 120)
      endforeach()
    endif()
    foreach(case ${window_cases})
      add_test(NAME window_${case} COMMAND Python3::Interpreter ${window_test} --case ${case})
      set_tests_properties(window_${case} PROPERTIES LABELS window TIMEOUT 60)
    endforeach()
    if(TESSELYN_XVFB AND TESSELYN_XAUTH AND TESSELYN_XDOTOOL)
      add_test(NAME window_keypad_and_alt COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/window_keys_test.py
                                                  --probe $<TARGET_FILE:tesselyn_window_probe>)
      set_tests_properties(window_keypad_and_alt PROPERTIES LABELS window TIMEOUT 60)
      add_test(NAME window_undo COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/window_undo_test.py
                                        --program $<TARGET_FILE:tesselyn> --icon ${PROJECT_SOURCE_DIR}/data/tesselyn.ico)
      set_tests_properties(window_undo PROPERTIES LABELS window TIMEOUT 60)
      add_test(NAME window_keyboard_session
               COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/window_keyboard_test.py --program $<TARGET_FILE:tesselyn>)
      set_tests_properties(window_keyboard_session PROPERTIES LABELS window TIMEOUT 60)
      find_program(TESSELYN_XCLIP xclip)
      if(TESSELYN_XCLIP)
        add_test(NAME window_tools COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/window_tools_test.py
                                           --program $<TARGET_FILE:tesselyn> --replay $<TARGET_FILE:replay_session>
                                           --icon ${PROJECT_SOURCE_DIR}/data/tesselyn.ico)
        set_tests_properties(window_tools PROPERTIES LABELS window TIMEOUT 90)
      else()
        message(STATUS "xclip not found: the window's tools and clipboard test is left out")
      endif()
    endif()
  endif()
endif()

# The Windows program under Wine (label `windows`): what it links, its icons,
# its version and manifest, --help and --version, and the files layer on a
# full disk.
if(WIN32 AND TARGET tesselyn)
  add_test(NAME windows_full_disk COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/windows_full_disk.sh ${TESSELYN_WINE_RUN}
                                          $<TARGET_FILE:tests_platform>)
  set_tests_properties(windows_full_disk PROPERTIES LABELS windows SKIP_RETURN_CODE 77 TIMEOUT 120)
  tesselyn_find_pillow_python(windows_python)
  find_program(TESSELYN_OBJDUMP NAMES x86_64-w64-mingw32-objdump)
  find_program(TESSELYN_XPROP xprop)
  if(windows_python AND TESSELYN_OBJDUMP AND TESSELYN_XVFB AND TESSELYN_XAUTH AND TESSELYN_XDOTOOL AND TESSELYN_XPROP)
    foreach(case self_contained icons resources options)
      add_test(NAME windows_${case}
               COMMAND "${windows_python}" ${CMAKE_CURRENT_LIST_DIR}/windows_program_test.py
                       --program $<TARGET_FILE:tesselyn> --icon ${PROJECT_SOURCE_DIR}/data/tesselyn.ico
                       --objdump ${TESSELYN_OBJDUMP} --project-version ${PROJECT_VERSION} --case ${case})
      set_tests_properties(windows_${case} PROPERTIES LABELS windows TIMEOUT 60)
    endforeach()
  else()
    message(STATUS "Python 3 with Pillow, objdump, Xvfb, xauth, xdotool or xprop not found: "
                   "the Windows program tests are left out")
  endif()
endif()
