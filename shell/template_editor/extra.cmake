if(GLYPHTIDE_BUILD_TESTS)
  # The template editor and the guide-line ratio dialog on a virtual X
  # server: build*/screenshots/template_editor.png and
  # guideline_ratio_dialog.png.
  foreach(smoke template_editor:1 guideline_ratio_dialog:2)
    string(REPLACE ":" ";" parts ${smoke})
    list(GET parts 0 name)
    list(GET parts 1 dialog)
    add_executable(${name}_smoke ${CMAKE_CURRENT_SOURCE_DIR}/shell/template_editor/smoke/template_editor_smoke.cpp)
    target_compile_definitions(${name}_smoke PRIVATE TEMPLATE_SMOKE_DIALOG=${dialog}
                               TEMPLATE_SMOKE_NAME="${name}_smoke")
    target_link_libraries(${name}_smoke PRIVATE glyphtide_smoke_support)
    add_test(NAME ${name}_smoke
             COMMAND ${XVFB_RUN} -a $<TARGET_FILE:${name}_smoke> ${GLYPHTIDE_SCREENSHOT_DIR}/${name}.png)
    set_tests_properties(${name}_smoke PROPERTIES TIMEOUT 300
      ENVIRONMENT "${GLYPHTIDE_QT_TEST_ENVIRONMENT};QT_QPA_PLATFORM=xcb")
  endforeach()
endif()
