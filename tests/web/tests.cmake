# The browser version in headless Chromium (label `web`), where emcc,
# chromium, node and npm are found and scripts/build-web.sh has built the
# page. puppeteer-core comes from npm into tests/web/node_modules.
find_program(TESSELYN_EMCC emcc)
find_program(TESSELYN_CHROMIUM chromium)
find_program(TESSELYN_NODE node)
find_program(TESSELYN_NPM npm)
find_program(TESSELYN_FIREFOX NAMES firefox-esr firefox)
set(web_site ${PROJECT_SOURCE_DIR}/build-web/site)
if(TESSELYN_SANITIZE)
  # The page is not built with sanitizers; the normal build runs these.
elseif(NOT (TESSELYN_EMCC AND TESSELYN_CHROMIUM AND TESSELYN_NODE AND TESSELYN_NPM))
  message(STATUS "emcc, chromium, node or npm not found: the browser tests are left out")
elseif(NOT EXISTS ${web_site}/tesselyn.wasm)
  message(STATUS "No ${web_site}: the browser tests are left out (scripts/build-web.sh builds it)")
else()
  tesselyn_find_pillow_python(web_python)
  add_test(NAME web_modules COMMAND ${TESSELYN_NPM} ci --no-audit --no-fund --loglevel=error
           WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
  set_tests_properties(web_modules PROPERTIES LABELS web FIXTURES_SETUP web_modules TIMEOUT 300)
  foreach(case session files keys idle)
    add_test(NAME web_${case}
             COMMAND ${TESSELYN_NODE} ${CMAKE_CURRENT_LIST_DIR}/web_test.js --site ${web_site}
                     --replay $<TARGET_FILE:replay_session> --python "${web_python}" --case ${case})
    set_tests_properties(web_${case} PROPERTIES LABELS web FIXTURES_REQUIRED web_modules TIMEOUT 120)
  endforeach()
  foreach(case tabs list focus nostore quota phone start disk offline serve)
    add_test(NAME web_${case}
             COMMAND ${TESSELYN_NODE} ${CMAKE_CURRENT_LIST_DIR}/app_test.js --site ${web_site}
                     --replay $<TARGET_FILE:replay_session> --python "${web_python}" --case ${case})
    set_tests_properties(web_${case} PROPERTIES LABELS web FIXTURES_REQUIRED web_modules TIMEOUT 120)
  endforeach()
  # The sessions that need nothing of Chromium's own (its DevTools protocol,
  # files on disk) run in Firefox too, through WebDriver BiDi.
  if(TESSELYN_FIREFOX)
    foreach(case web_test:session app_test:tabs app_test:list app_test:focus app_test:nostore app_test:start
                 app_test:offline)
      string(REPLACE ":" ";" parts ${case})
      list(GET parts 0 file)
      list(GET parts 1 name)
      add_test(NAME web_firefox_${name}
               COMMAND ${TESSELYN_NODE} ${CMAKE_CURRENT_LIST_DIR}/${file}.js --site ${web_site} --browser firefox
                       --replay $<TARGET_FILE:replay_session> --python "${web_python}" --case ${name})
      set_tests_properties(web_firefox_${name} PROPERTIES LABELS web FIXTURES_REQUIRED web_modules TIMEOUT 120)
    endforeach()
  else()
    message(STATUS "firefox-esr not found: the browser tests run in Chromium only")
  endif()
  foreach(case taps words axe unload)
    add_test(NAME web_phone_${case}
             COMMAND ${TESSELYN_NODE} ${CMAKE_CURRENT_LIST_DIR}/phone_test.js --site ${web_site}
                     --replay $<TARGET_FILE:replay_session> --case ${case})
    set_tests_properties(web_phone_${case} PROPERTIES LABELS web FIXTURES_REQUIRED web_modules TIMEOUT 120)
  endforeach()
  foreach(case cookies launch slowdisk cleared ring update tabs pngdisk firstscreen)
    add_test(NAME web_rely_${case}
             COMMAND ${TESSELYN_NODE} ${CMAKE_CURRENT_LIST_DIR}/rely_test.js --site ${web_site}
                     --replay $<TARGET_FILE:replay_session> --case ${case})
    set_tests_properties(web_rely_${case} PROPERTIES LABELS web FIXTURES_REQUIRED web_modules TIMEOUT 120)
  endforeach()
  # The sessions again on the page whose wasm traps when a wait starts under
  # a function never_waits.txt names (scripts/build-web.sh builds both).
  set(checked_site ${PROJECT_SOURCE_DIR}/build-web/site-checked)
  if(EXISTS ${checked_site}/tesselyn.wasm)
    foreach(case web_test:session web_test:files web_test:keys app_test:list app_test:disk phone_test:taps)
      string(REPLACE ":" ";" parts ${case})
      list(GET parts 0 file)
      list(GET parts 1 name)
      add_test(NAME web_waits_${name}
               COMMAND ${TESSELYN_NODE} ${CMAKE_CURRENT_LIST_DIR}/${file}.js --site ${checked_site}
                       --replay $<TARGET_FILE:replay_session> --python "${web_python}" --case ${name})
      set_tests_properties(web_waits_${name} PROPERTIES LABELS web FIXTURES_REQUIRED web_modules TIMEOUT 120)
    endforeach()
    add_test(NAME web_waits_undo COMMAND ${TESSELYN_NODE} ${CMAKE_CURRENT_LIST_DIR}/web_undo_test.js
                                         --site ${checked_site} --replay $<TARGET_FILE:replay_session>)
    set_tests_properties(web_waits_undo PROPERTIES LABELS web FIXTURES_REQUIRED web_modules TIMEOUT 120)
  else()
    message(STATUS "No ${checked_site}: never_waits.txt is not checked (scripts/build-web.sh builds it)")
  endif()
  add_test(NAME web_tools COMMAND ${TESSELYN_NODE} ${CMAKE_CURRENT_LIST_DIR}/web_tools_test.js --site ${web_site}
                                  --replay $<TARGET_FILE:replay_session>)
  set_tests_properties(web_tools PROPERTIES LABELS web FIXTURES_REQUIRED web_modules TIMEOUT 120)
  if(TESSELYN_FIREFOX)
    add_test(NAME web_firefox_tools COMMAND ${TESSELYN_NODE} ${CMAKE_CURRENT_LIST_DIR}/web_tools_test.js
                                            --site ${web_site} --replay $<TARGET_FILE:replay_session> --browser firefox)
    set_tests_properties(web_firefox_tools PROPERTIES LABELS web FIXTURES_REQUIRED web_modules TIMEOUT 120)
  endif()
  add_test(NAME web_undo COMMAND ${TESSELYN_NODE} ${CMAKE_CURRENT_LIST_DIR}/web_undo_test.js --site ${web_site}
                                 --replay $<TARGET_FILE:replay_session>)
  set_tests_properties(web_undo PROPERTIES LABELS web FIXTURES_REQUIRED web_modules TIMEOUT 120)
  # The browsers put their sockets in TMPDIR, whose path a socket's ~100
  # bytes may not hold.
  get_property(all_tests DIRECTORY PROPERTY TESTS)
  foreach(test ${all_tests})
    if(test MATCHES "^web_")
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT TMPDIR=/tmp)
    endif()
  endforeach()
endif()
