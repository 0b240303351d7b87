# The main window's main-road test compares the program's font with the one
# generate_font writes from the same pages.
if(GLYPHTIDE_BUILD_TESTS AND TARGET shell_main_window_tests)
  add_dependencies(shell_main_window_tests generate_font)
endif()

if(GLYPHTIDE_BUILD_TESTS)
  # The font step on a virtual X server: a generated font showing the
  # template's characters, its screenshot in build*/screenshots/font_step.png.
  add_executable(font_step_smoke ${CMAKE_CURRENT_SOURCE_DIR}/shell/generation/smoke/font_step_smoke.cpp)
  target_link_libraries(font_step_smoke PRIVATE glyphtide_smoke_support glyphtide_source_dir)
  add_test(NAME font_step_smoke
           COMMAND ${XVFB_RUN} -a $<TARGET_FILE:font_step_smoke> ${GLYPHTIDE_SCREENSHOT_DIR}/font_step.png)
  set_tests_properties(font_step_smoke PROPERTIES TIMEOUT 300
    ENVIRONMENT "${GLYPHTIDE_QT_TEST_ENVIRONMENT};QT_QPA_PLATFORM=xcb")

  # The adjust-metrics dialog over a generated font, both preview lines
  # drawn: build*/screenshots/adjust_metrics.png.
  add_executable(adjust_metrics_smoke ${CMAKE_CURRENT_SOURCE_DIR}/shell/generation/smoke/adjust_metrics_smoke.cpp)
  target_link_libraries(adjust_metrics_smoke PRIVATE glyphtide_smoke_support glyphtide_source_dir)
  add_test(NAME adjust_metrics_smoke
           COMMAND ${XVFB_RUN} -a $<TARGET_FILE:adjust_metrics_smoke> ${GLYPHTIDE_SCREENSHOT_DIR}/adjust_metrics.png)
  set_tests_properties(adjust_metrics_smoke PROPERTIES TIMEOUT 300
    ENVIRONMENT "${GLYPHTIDE_QT_TEST_ENVIRONMENT};QT_QPA_PLATFORM=xcb")
endif()
