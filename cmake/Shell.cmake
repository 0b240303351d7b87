# The shell library (Qt 6 Widgets): shell/ and services/widgets/.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
include(cmake/ShellFolder.cmake)

add_library(glyphtide_shell STATIC)
set_target_properties(glyphtide_shell PROPERTIES AUTOMOC ON)
target_link_libraries(glyphtide_shell PUBLIC glyphtide_engine Qt6::Widgets)
glyphtide_precompile(glyphtide_shell engine qt)

if(GLYPHTIDE_BUILD_TESTS)
  add_library(glyphtide_qt_test_main STATIC testing/qt_test_main.cpp testing/test_support.cpp)
  target_link_libraries(glyphtide_qt_test_main PUBLIC glyphtide_engine GTest::gtest Qt6::Widgets glyphtide_source_dir)
  # The same under the shell's application object, for the shell's tests.
  add_library(glyphtide_shell_test_main STATIC testing/qt_test_main.cpp testing/test_support.cpp)
  target_compile_definitions(glyphtide_shell_test_main PRIVATE GLYPHTIDE_SHELL_APPLICATION)
  target_link_libraries(glyphtide_shell_test_main PUBLIC glyphtide_shell GTest::gtest glyphtide_source_dir)
  # The screenshot check and the start of the smoke programs, built once for all of them.
  add_library(glyphtide_smoke_support STATIC testing/screenshot_check.cpp testing/smoke_main.cpp)
  target_link_libraries(glyphtide_smoke_support PUBLIC glyphtide_shell)

  # Fonts of the Qt tests: the six files of fonts-dejavu-core, nothing else.
  set(GLYPHTIDE_TEST_FONT_DIR ${CMAKE_BINARY_DIR}/test-fonts)
  set(GLYPHTIDE_FONTCONFIG_CACHE ${CMAKE_BINARY_DIR}/test-fonts-cache)
  file(MAKE_DIRECTORY ${GLYPHTIDE_TEST_FONT_DIR})
  foreach(font DejaVuSans DejaVuSans-Bold DejaVuSansMono DejaVuSansMono-Bold DejaVuSerif DejaVuSerif-Bold)
    file(CREATE_LINK /usr/share/fonts/truetype/dejavu/${font}.ttf ${GLYPHTIDE_TEST_FONT_DIR}/${font}.ttf SYMBOLIC)
  endforeach()
  configure_file(testing/fonts.conf.in ${CMAKE_BINARY_DIR}/test-fonts.conf @ONLY)
  set(GLYPHTIDE_QT_TEST_ENVIRONMENT
    "FONTCONFIG_FILE=${CMAKE_BINARY_DIR}/test-fonts.conf"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/testing/lsan_qt.supp:print_suppressions=0"
    "TSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/testing/tsan_qt.supp")
  # Screenshots of the smoke tests, for a person to look at.
  set(GLYPHTIDE_SCREENSHOT_DIR ${CMAKE_BINARY_DIR}/screenshots)

  # The engine folders include no Qt header; the second test shows that
  # the check finds one.
  add_test(NAME engine_without_qt
           COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_SOURCE_DIR} "-DFOLDERS=${GLYPHTIDE_ENGINE_FOLDERS}"
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/CheckNoQtHeaders.cmake)
  add_test(NAME engine_without_qt_finds_qt
           COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_SOURCE_DIR}/testing/data -DFOLDERS=engine_with_qt
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/CheckNoQtHeaders.cmake)
  set_tests_properties(engine_without_qt_finds_qt PROPERTIES
    # CMake wraps long messages at blanks.
    PASS_REGULAR_EXPRESSION "Qt headers in engine folders:.*uses_qt\\.h:[ \t\n]+#include[ \t\n]+<QString>")

  # Includes point down the order of folders (testing/check_include_order.py),
  # but for the listed exceptions of today; the second test shows that the
  # check finds upward includes: of a folder, of the font files into the
  # generation above them, of a folder's smoke program.
  add_test(NAME include_order
           COMMAND ${GLYPHTIDE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/testing/check_include_order.py
                   ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/testing/include_order_exceptions.txt)
  add_test(NAME include_order_finds_upward
           COMMAND ${GLYPHTIDE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/testing/check_include_order.py
                   ${CMAKE_CURRENT_SOURCE_DIR}/testing/data/upward_include)
  string(CONCAT upward_includes_found
    "fontdata/uses_shell\\.h -> shell/shell_application\\.h \\(shell is above fontdata\\).*"
    "fontio/uses_handwriting\\.h -> handwriting/generation_run\\.h \\(handwriting is above fontio\\).*"
    "services/widgets/smoke/dialog_smoke\\.cpp -> shell/shell_application\\.h "
    "\\(shell is above services/widgets\\)")
  set_tests_properties(include_order_finds_upward PROPERTIES PASS_REGULAR_EXPRESSION "${upward_includes_found}")
endif()

# The dialogs of services/widgets need the shell's application object too.
glyphtide_shell_folder(services/widgets glyphtide_shell_test_main)
glyphtide_shell_folder(shell glyphtide_shell_test_main)
# The program's parts by theme: the main window and the program, the print
# preview and page views, empty-template pages, scanning, font generation,
# the options dialog, the template editor.
foreach(part main_window preview templates scanning generation options template_editor)
  glyphtide_shell_folder(shell/${part} glyphtide_shell_test_main)
endforeach()
if(GLYPHTIDE_BUILD_TESTS)
  # SANE's test backend runs a reader thread of its own: a scan that hangs
  # fails in minutes, not at CTest's default limit. The dialog scripts act on
  # the reader's timing, so the entry runs alone: on a fully loaded machine
  # a cancel can miss the moment it waits for.
  set_tests_properties(shell_scanning PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
endif()

# The program's icons: drawn by a build step of ours at every size, packed
# into the shell library by rcc.
add_executable(make_icons shell/icons/make_icons.cpp)
target_include_directories(make_icons PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(make_icons PRIVATE Qt6::Gui)
set(icons_out ${CMAKE_BINARY_DIR}/icons)
add_custom_command(
  OUTPUT ${icons_out}/icons_rcc.cpp
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:make_icons> ${icons_out}
  COMMAND Qt6::rcc --name glyphtide_icons --output ${icons_out}/icons_rcc.cpp ${icons_out}/icons.qrc
  # rcc's comments name each file by its absolute path: keep them relative,
  # so that the source is the same in every clone and ccache serves it.
  COMMAND sed -i -e "s|${icons_out}/||g" ${icons_out}/icons_rcc.cpp
  DEPENDS make_icons
  COMMENT "Drawing the icons"
  VERBATIM)
target_sources(glyphtide_shell PRIVATE ${icons_out}/icons_rcc.cpp)

if(GLYPHTIDE_BUILD_TESTS)
  # The icon sizes on a screen scaled to 150 %.
  add_test(NAME shell_scaled COMMAND shell_tests --gtest_filter=DataModulesTest.Swap*:BaseFormTest.*)
  set_tests_properties(shell_scaled PROPERTIES
    ENVIRONMENT "${GLYPHTIDE_QT_TEST_ENVIRONMENT};QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1.5")
endif()

if(GLYPHTIDE_BUILD_TESTS)
  # Smoke test on a virtual X server: the German test dialog, shown, its
  # screenshot in build*/screenshots/translated_dialog.png.
  find_program(XVFB_RUN xvfb-run REQUIRED)
  add_executable(translated_dialog_smoke testing/translated_dialog_smoke.cpp
                 services/widgets/tests/test_forms.h)
  set_target_properties(translated_dialog_smoke PROPERTIES AUTOMOC ON)
  target_link_libraries(translated_dialog_smoke PRIVATE glyphtide_smoke_support)
  add_test(NAME translated_dialog_smoke
           COMMAND ${XVFB_RUN} -a $<TARGET_FILE:translated_dialog_smoke>
                   ${GLYPHTIDE_SCREENSHOT_DIR}/translated_dialog.png
                   ${CMAKE_CURRENT_SOURCE_DIR}/services/widgets/tests/data)
  set_tests_properties(translated_dialog_smoke PROPERTIES TIMEOUT 300
    ENVIRONMENT "${GLYPHTIDE_QT_TEST_ENVIRONMENT};QT_QPA_PLATFORM=xcb")

  # The shell's base form at 150 % with icons and a painted panel, shown,
  # its screenshot in build*/screenshots/base_form.png.
  add_executable(base_form_smoke testing/base_form_smoke.cpp
                 shell/tests/shell_test_forms.h)
  set_target_properties(base_form_smoke PROPERTIES AUTOMOC ON)
  target_link_libraries(base_form_smoke PRIVATE glyphtide_smoke_support)
  add_test(NAME base_form_smoke
           COMMAND ${XVFB_RUN} -a $<TARGET_FILE:base_form_smoke>
                   ${GLYPHTIDE_SCREENSHOT_DIR}/base_form.png
                   ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests/data)
  set_tests_properties(base_form_smoke PROPERTIES TIMEOUT 300
    ENVIRONMENT "${GLYPHTIDE_QT_TEST_ENVIRONMENT};QT_QPA_PLATFORM=xcb;QT_SCALE_FACTOR=1.5")

  # The welcome dialog in German, shown, its screenshot in
  # build*/screenshots/welcome_dialog.png.
  add_executable(welcome_dialog_smoke testing/welcome_dialog_smoke.cpp)
  target_link_libraries(welcome_dialog_smoke PRIVATE glyphtide_smoke_support)
  add_test(NAME welcome_dialog_smoke
           COMMAND ${XVFB_RUN} -a $<TARGET_FILE:welcome_dialog_smoke>
                   ${GLYPHTIDE_SCREENSHOT_DIR}/welcome_dialog.png
                   ${CMAKE_CURRENT_SOURCE_DIR}/services/widgets/tests/data)
  set_tests_properties(welcome_dialog_smoke PROPERTIES TIMEOUT 60
    ENVIRONMENT "${GLYPHTIDE_QT_TEST_ENVIRONMENT};QT_QPA_PLATFORM=xcb")

  # A form class without Q_OBJECT does not compile.
  add_executable(form_without_q_object EXCLUDE_FROM_ALL testing/form_without_q_object.cpp)
  set_target_properties(form_without_q_object PROPERTIES AUTOMOC ON)
  target_link_libraries(form_without_q_object PRIVATE glyphtide_shell)
  add_test(NAME form_without_q_object
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target form_without_q_object)
  set_tests_properties(form_without_q_object PROPERTIES PASS_REGULAR_EXPRESSION "a form or frame class needs Q_OBJECT")
endif()
