# The command line of the headless generation tool, built with the tests as
# well as with the benchmarks so that CI tests it.
add_library(generate_font_options STATIC ${CMAKE_CURRENT_LIST_DIR}/generate_font_options.cpp)
target_link_libraries(generate_font_options PUBLIC glyphtide_engine)
target_include_directories(generate_font_options PUBLIC ${CMAKE_CURRENT_LIST_DIR})
if(GLYPHTIDE_BUILD_TESTS)
  add_executable(generate_font_options_tests ${CMAKE_CURRENT_LIST_DIR}/generate_font_options_test.cpp)
  target_link_libraries(generate_font_options_tests PRIVATE generate_font_options GTest::gtest glyphtide_test_main)
  add_test(NAME generate_font_options COMMAND generate_font_options_tests)
endif()

# The tool itself: generation and export over picture files.
add_library(generate_font_run STATIC ${CMAKE_CURRENT_LIST_DIR}/generate_font_run.cpp)
target_link_libraries(generate_font_run PUBLIC generate_font_options)
add_executable(generate_font ${CMAKE_CURRENT_LIST_DIR}/generate_font.cpp)
target_link_libraries(generate_font PRIVATE generate_font_run)
if(GLYPHTIDE_BUILD_TESTS)
  add_executable(generate_font_tool_tests ${CMAKE_CURRENT_LIST_DIR}/generate_font_tool_test.cpp
                 ${CMAKE_SOURCE_DIR}/handwriting/tests/generation_fixtures.cpp
                 ${CMAKE_SOURCE_DIR}/fontio/tests/export_test_support.cpp
                 ${CMAKE_SOURCE_DIR}/fontio/tests/web_font_oracles.cpp)
  target_include_directories(generate_font_tool_tests PRIVATE ${CMAKE_SOURCE_DIR}/handwriting/tests)
  glyphtide_test_data(generate_font_tool_tests handwriting)
  target_link_libraries(generate_font_tool_tests PRIVATE glyphtide_source_dir)
  target_link_libraries(generate_font_tool_tests PRIVATE glyphtide_engine GTest::gtest glyphtide_test_main
                        PkgConfig::FREETYPE)
  add_dependencies(generate_font_tool_tests generate_font)
  add_test(NAME generate_font_tool COMMAND generate_font_tool_tests)
endif()
