# The dialogs' smoke programs live in testing/: they run under the shell's
# application object, as the program shows the dialogs.
#
# The update dialog's smoke test on a virtual X server: the status page with
# an answer, shown, its screenshot in build*/screenshots/update_dialog.png.
if(GLYPHTIDE_BUILD_TESTS)
  find_program(XVFB_RUN xvfb-run REQUIRED)
  add_executable(update_dialog_smoke ${CMAKE_CURRENT_SOURCE_DIR}/testing/update_dialog_smoke.cpp)
  target_link_libraries(update_dialog_smoke PRIVATE glyphtide_smoke_support)
  add_test(NAME update_dialog_smoke
           COMMAND ${XVFB_RUN} -a $<TARGET_FILE:update_dialog_smoke> ${GLYPHTIDE_SCREENSHOT_DIR}/update_dialog.png)
  set_tests_properties(update_dialog_smoke PROPERTIES TIMEOUT 120
    ENVIRONMENT "${GLYPHTIDE_QT_TEST_ENVIRONMENT};QT_QPA_PLATFORM=xcb")
endif()

# The wide warning at 100 % and 150 %: build*/screenshots/wide_warning_100.png
# and wide_warning_150.png.
if(GLYPHTIDE_BUILD_TESTS)
  add_executable(wide_warning_smoke ${CMAKE_CURRENT_SOURCE_DIR}/testing/wide_warning_smoke.cpp)
  target_link_libraries(wide_warning_smoke PRIVATE glyphtide_smoke_support)
  foreach(scale 100 150)
    math(EXPR whole "${scale} / 100")
    math(EXPR part "${scale} % 100")
    add_test(NAME wide_warning_smoke_${scale}
             COMMAND ${XVFB_RUN} -a $<TARGET_FILE:wide_warning_smoke> ${GLYPHTIDE_SCREENSHOT_DIR}/wide_warning_${scale}.png)
    set_tests_properties(wide_warning_smoke_${scale} PROPERTIES TIMEOUT 120
      ENVIRONMENT "${GLYPHTIDE_QT_TEST_ENVIRONMENT};QT_QPA_PLATFORM=xcb;QT_SCALE_FACTOR=${whole}.${part}")
  endforeach()
endif()
