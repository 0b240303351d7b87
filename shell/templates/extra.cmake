# Smoke test on a virtual X server: page 1 of "Basic Character Set" shown,
# its screenshot in build*/screenshots/empty_template.png.
if(GLYPHTIDE_BUILD_TESTS)
  find_program(XVFB_RUN xvfb-run REQUIRED)
  add_executable(empty_template_smoke testing/empty_template_smoke.cpp)
  target_link_libraries(empty_template_smoke PRIVATE glyphtide_smoke_support)
  add_test(NAME empty_template_smoke
           COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:empty_template_smoke>
                   ${GLYPHTIDE_SCREENSHOT_DIR}/empty_template.png)
  set_tests_properties(empty_template_smoke PROPERTIES TIMEOUT 120
    ENVIRONMENT "${GLYPHTIDE_QT_TEST_ENVIRONMENT};QT_QPA_PLATFORM=xcb")
endif()
