if(GLYPHTIDE_BUILD_TESTS)
  # The options dialog (its Template page) and the naming field editor on
  # a virtual X server: build*/screenshots/options_dialog.png and
  # naming_field_editor.png.
  foreach(smoke options_dialog:1 naming_field_editor:2)
    string(REPLACE ":" ";" parts ${smoke})
    list(GET parts 0 name)
    list(GET parts 1 dialog)
    add_executable(${name}_smoke ${CMAKE_CURRENT_SOURCE_DIR}/shell/options/smoke/options_smoke.cpp)
    target_compile_definitions(${name}_smoke PRIVATE OPTIONS_SMOKE_DIALOG=${dialog}
                               OPTIONS_SMOKE_NAME="${name}_smoke")
    target_link_libraries(${name}_smoke PRIVATE glyphtide_smoke_support)
    add_test(NAME ${name}_smoke
             COMMAND ${XVFB_RUN} -a $<TARGET_FILE:${name}_smoke> ${GLYPHTIDE_SCREENSHOT_DIR}/${name}.png)
    set_tests_properties(${name}_smoke PROPERTIES TIMEOUT 300
      ENVIRONMENT "${GLYPHTIDE_QT_TEST_ENVIRONMENT};QT_QPA_PLATFORM=xcb")
  endforeach()
endif()
