# The font reader's tests: they read the accent font the build made; the
# corpus oracle of each font family, the damaged fonts and the round trip run as CTest
# entries of their own (in parallel), and a hang fails at the timeout.
if(TARGET fontio_tests)

  # The web font tests decode the WOFF 2.0 stream.
  target_link_libraries(fontio_tests PRIVATE PkgConfig::BROTLIDEC)
  set(fontio_own_entries
      fontio_corpus_dejavu ImportCorpus.DejaVu
      fontio_corpus_liberation ImportCorpus.Liberation
      fontio_corpus_freefont ImportCorpus.FreeFont
      fontio_damaged_fonts DamagedFontTest.*
      fontio_roundtrip OneFontPerFamily/ImportRoundTrip.*
      fontio_roundtrip_fields RoundTripFieldsTest.*
      fontio_hinted_roundtrip FourHintedFonts/HintedRoundTrip.*
      fontio_web_font_oracles *WebFontOracles*
      fontio_web_font_browser WebFontBrowser.*
      fontio_cff_export *CFFExport.*
      fontio_inter_import InterImport.*
      fontio_variable_import VariableImportTest.*:TwoAxisFont/*:ThreeMasterFont/*
      fontio_variable_export VariableFontExport.*
      fontio_variable_layout_export VariableLayoutExport.*
      fontio_layout_roundtrip LatinFonts/LayoutRoundTrip.*
      fontio_layout_roundtrip_scripts OtherScriptFonts/LayoutRoundTrip.*
      fontio_layout_roundtrip_more MoreFonts/LayoutRoundTrip.*
      fontio_shaping_corpus ShapingCorpus.*
      fontio_pair_auto_class NotoFonts/PairAutoClassNoto.*)
  set(excluded "")
  while(fontio_own_entries)
    list(POP_FRONT fontio_own_entries name filter)
    add_test(NAME ${name} COMMAND fontio_tests --gtest_filter=${filter})
    set_tests_properties(${name} PROPERTIES TIMEOUT 900 ENVIRONMENT "${GLYPHTIDE_ENGINE_TEST_LSAN}")
    string(APPEND excluded ":${filter}")
  endwhile()
  # Chromium lays the pages out with the fonts of the pinned configuration.
  set_property(TEST fontio_web_font_browser APPEND PROPERTY ENVIRONMENT
               "FONTCONFIG_FILE=${CMAKE_BINARY_DIR}/test-fonts.conf")
  string(SUBSTRING "${excluded}" 1 -1 excluded)
  set_tests_properties(fontio PROPERTIES TIMEOUT 900
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_FILTER=-${excluded};${GLYPHTIDE_ENGINE_TEST_LSAN}")
endif()
