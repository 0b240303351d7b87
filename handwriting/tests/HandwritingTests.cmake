# The handwriting tests: the 600-dpi shape check (a page of 5100 x 6600
# pixels drawn, cut and traced) runs as a CTest entry of its own, in
# parallel with the rest of the folder's tests.
if(TARGET handwriting_tests)
  # The kerned font's export: the layout writers' lookup doubles and oracles.
  target_sources(handwriting_tests PRIVATE ${CMAKE_SOURCE_DIR}/fontio/tests/export_test_support.cpp
                 ${CMAKE_SOURCE_DIR}/layout/tables/tests/layout_writer_fixtures.cpp
                 ${CMAKE_SOURCE_DIR}/layout/tables/tests/test_layout_lookups.cpp)
  set(handwriting_own_filter DrawnShapes.TracedGlyphsCoverTheDrawnInkAt600Dpi)
  add_test(NAME handwriting_shapes_600dpi COMMAND handwriting_tests --gtest_filter=${handwriting_own_filter})
  set_tests_properties(handwriting_shapes_600dpi PROPERTIES TIMEOUT 300
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${GLYPHTIDE_ENGINE_TEST_LSAN}")
  set_tests_properties(handwriting PROPERTIES
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_FILTER=-${handwriting_own_filter};${GLYPHTIDE_ENGINE_TEST_LSAN}")
endif()

if(GLYPHTIDE_BUILD_TESTS)
  # The generation tests' drawn pages as files, for CI's smoke run of the
  # built generate_font.
  add_executable(draw_test_pages ${CMAKE_SOURCE_DIR}/testing/draw_test_pages.cpp
                 ${CMAKE_SOURCE_DIR}/handwriting/tests/generation_fixtures.cpp
                 ${CMAKE_SOURCE_DIR}/testing/test_support.cpp)
  target_include_directories(draw_test_pages PRIVATE ${CMAKE_SOURCE_DIR}/handwriting/tests)
  glyphtide_test_data(draw_test_pages handwriting)
  target_link_libraries(draw_test_pages PRIVATE glyphtide_engine GTest::gtest glyphtide_source_dir)
endif()
