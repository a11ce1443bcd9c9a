# The browser version in headless Chromium (label `web`), where emcc,
# chromium, node and npm are found and scripts/build-web.sh has built the
# page. puppeteer-core comes from npm into tests/web/node_modules.
find_program(TESSELYN_EMCC emcc)
find_program(TESSELYN_CHROMIUM chromium)
find_program(TESSELYN_NODE node)
find_program(TESSELYN_NPM npm)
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
  add_test(NAME web_undo COMMAND ${TESSELYN_NODE} ${CMAKE_CURRENT_LIST_DIR}/web_undo_test.js --site ${web_site}
                                 --replay $<TARGET_FILE:replay_session>)
  set_tests_properties(web_undo PROPERTIES LABELS web FIXTURES_REQUIRED web_modules TIMEOUT 120)
endif()
