# Saving as an ordinary user in folders and files of other owners, onto
# pipes and devices, and under SIGKILL, through save_tool. Needs the
# superuser (to prepare the folders) and setpriv; skipped otherwise.
add_executable(save_tool ${CMAKE_CURRENT_LIST_DIR}/save_tool.cpp)
target_link_libraries(save_tool PRIVATE tesselyn_editor tesselyn_headless)

find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  foreach(case owners failures full-disk not-regular kills injected-kills restore-failure state-folder attributes fat)
    add_test(NAME saving.${case} COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/unprivileged_save_test.py
                                         --tool $<TARGET_FILE:save_tool> --case ${case})
    set_tests_properties(saving.${case} PROPERTIES LABELS saving SKIP_RETURN_CODE 77 TIMEOUT 300)
  endforeach()
  # The record never overwrites anyone's work: one case per finding.
  foreach(case rewritten inode-reused links hung-mount moved foreign-home unfinishable messages)
    add_test(NAME saving.record-${case} COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/record_findings_test.py
                                                --tool $<TARGET_FILE:save_tool> --case ${case})
    set_tests_properties(saving.record-${case} PROPERTIES LABELS saving SKIP_RETURN_CODE 77 TIMEOUT 300)
  endforeach()
endif()
