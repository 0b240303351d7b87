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
