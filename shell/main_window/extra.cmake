# The program itself, its installation and its smoke test. The window's
# tests run on an offscreen screen of 800 x 600 pixels.
set(folder_test_platform "offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/shell/main_window/tests/data/screen.json")
add_executable(glyphtide ${CMAKE_CURRENT_SOURCE_DIR}/shell/main_window/program/glyphtide_main.cpp)
target_link_libraries(glyphtide PRIVATE glyphtide_shell)
# build*/shell/glyphtide, the command the README names.
set_target_properties(glyphtide PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/shell)
# The help pages beside the program run from the build tree (a data folder
# there); installed, they come with the data folder below.
add_custom_command(TARGET glyphtide POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/shell/main_window/data/glyphtide/Help
          $<TARGET_FILE_DIR:glyphtide>/Help
  VERBATIM)

include(GNUInstallDirs)
install(TARGETS glyphtide RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/shell/main_window/data/Quorvane.Glyphtide.8.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/shell/main_window/data/glyphtide/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/glyphtide)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_BINARY_DIR}/icons/app/${size}/Quorvane.Glyphtide.8.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

if(GLYPHTIDE_BUILD_TESTS)
  find_program(XVFB_RUN xvfb-run REQUIRED)
  # The program started fresh on a virtual X server; the first step's
  # screenshot in build*/screenshots/main_window.png.
  add_executable(main_window_smoke ${CMAKE_CURRENT_SOURCE_DIR}/shell/main_window/program/main_window_smoke.cpp)
  target_link_libraries(main_window_smoke PRIVATE glyphtide_smoke_support)
  add_test(NAME main_window_smoke
           COMMAND ${XVFB_RUN} -a $<TARGET_FILE:main_window_smoke> ${GLYPHTIDE_SCREENSHOT_DIR}/main_window.png)
  set_tests_properties(main_window_smoke PROPERTIES TIMEOUT 120
    ENVIRONMENT "${GLYPHTIDE_QT_TEST_ENVIRONMENT};QT_QPA_PLATFORM=xcb")

  # A real SIGTERM while the program starts, before its main window.
  add_executable(start_signal_check ${CMAKE_CURRENT_SOURCE_DIR}/shell/main_window/program/start_signal_check.cpp)
  target_include_directories(start_signal_check PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  add_test(NAME glyphtide_start_signal COMMAND start_signal_check $<TARGET_FILE:glyphtide>)
  set_tests_properties(glyphtide_start_signal PROPERTIES TIMEOUT 180
    ENVIRONMENT "${GLYPHTIDE_QT_TEST_ENVIRONMENT};QT_QPA_PLATFORM=offscreen")

  # Installed to a temporary prefix: the desktop file passes
  # desktop-file-validate, the program starts offscreen and ends on SIGTERM.
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
  add_test(NAME glyphtide_install
           COMMAND /bin/sh ${CMAKE_CURRENT_SOURCE_DIR}/shell/main_window/tests/install_check.sh
                   ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${DESKTOP_FILE_VALIDATE})
  set_tests_properties(glyphtide_install PROPERTIES TIMEOUT 300
    ENVIRONMENT "${GLYPHTIDE_QT_TEST_ENVIRONMENT};QT_QPA_PLATFORM=offscreen")
endif()
