if(TESSELYN_WINDOW)
  add_test(NAME install.desktop_files
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(install.desktop_files PROPERTIES LABELS install)
  add_test(NAME program.options COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/options_test.sh $<TARGET_FILE:tesselyn>)
  set_tests_properties(program.options PROPERTIES LABELS install)
  add_test(NAME install.metainfo COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/metainfo_test.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(install.metainfo PROPERTIES LABELS install SKIP_RETURN_CODE 77)
endif()
