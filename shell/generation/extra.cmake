# The main window's main-road test compares the program's font with the one
# generate_font writes from the same pages.
if(GLYPHTIDE_BUILD_TESTS AND TARGET shell_main_window_tests)
  target_compile_definitions(shell_main_window_tests PRIVATE GENERATE_FONT_PATH="$<TARGET_FILE:generate_font>")
  add_dependencies(shell_main_window_tests generate_font)
endif()
