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

# The printable manual beside the program, made from the help pages by a
# build step of ours with Qt's PDF writer.
add_executable(make_user_manual ${CMAKE_CURRENT_SOURCE_DIR}/shell/main_window/program/make_user_manual.cpp)
target_link_libraries(make_user_manual PRIVATE Qt6::Gui)
file(GLOB help_pages CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/shell/main_window/data/glyphtide/Help/*)
set(user_manual ${CMAKE_BINARY_DIR}/shell/GlyphtideManual.pdf)
add_custom_command(
  OUTPUT ${user_manual}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:make_user_manual> ${CMAKE_CURRENT_SOURCE_DIR}/shell/main_window/data/glyphtide/Help
          ${user_manual} ${PROJECT_VERSION}
  DEPENDS make_user_manual ${help_pages}
  COMMENT "Making the user manual"
  VERBATIM)
add_custom_target(glyphtide_manual ALL DEPENDS ${user_manual})
add_dependencies(glyphtide glyphtide_manual)

include(GNUInstallDirs)
install(TARGETS glyphtide RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/shell/main_window/data/Quorvane.Glyphtide.8.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/shell/main_window/data/glyphtide/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/glyphtide)
install(FILES ${user_manual} DESTINATION ${CMAKE_INSTALL_DATADIR}/glyphtide)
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
