# Packs the embedded data into the stored forms of the program's resources
# and compiles them into the engine as one generated source file. The steps
# rerun only when a script or a data file changes.

set(GLYPHTIDE_PYTHON /usr/bin/python3 CACHE FILEPATH "Python used by the build steps")
set(GLYPHTIDE_UNICODE_DIR /usr/share/unicode CACHE PATH "Unicode character database (Debian unicode-data)")

# The Unicode version the character data and its tests are pinned to
# (Debian 12's unicode-data 15.0.0-1).
set(GLYPHTIDE_UNICODE_VERSION 15.0.0)
set(GLYPHTIDE_AGLFN_FILE /usr/share/aglfn/aglfn.txt CACHE FILEPATH "Adobe Glyph List For New Fonts (Debian aglfn)")
file(STRINGS ${GLYPHTIDE_UNICODE_DIR}/Scripts.txt unicode_header LIMIT_COUNT 1)
if(NOT unicode_header STREQUAL "# Scripts-${GLYPHTIDE_UNICODE_VERSION}.txt")
  message(WARNING "${GLYPHTIDE_UNICODE_DIR} holds \"${unicode_header}\", not Unicode ${GLYPHTIDE_UNICODE_VERSION}")
endif()

set(resources_out ${CMAKE_BINARY_DIR}/resources)
set(codepages_stamp ${resources_out}/codepages.stamp)
set(resources_cpp ${resources_out}/embedded_resources_data.cpp)
include(${CMAKE_SOURCE_DIR}/resources/Accents.cmake)

add_custom_command(
  OUTPUT ${codepages_stamp}
  COMMAND ${GLYPHTIDE_PYTHON} ${CMAKE_SOURCE_DIR}/resources/make_codepages.py ${resources_out}/codepages
  COMMAND ${CMAKE_COMMAND} -E touch ${codepages_stamp}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/make_codepages.py
  COMMENT "Generating code-page repertoires"
  VERBATIM)

set(unicode_files UnicodeData.txt Scripts.txt Blocks.txt ArabicShaping.txt BidiMirroring.txt)
list(TRANSFORM unicode_files PREPEND ${GLYPHTIDE_UNICODE_DIR}/ OUTPUT_VARIABLE unicode_paths)

add_custom_command(
  OUTPUT ${resources_cpp}
  COMMAND ${GLYPHTIDE_PYTHON} ${CMAKE_SOURCE_DIR}/resources/pack_resources.py --output ${resources_cpp}
          single:riUnicode=${GLYPHTIDE_UNICODE_DIR}/UnicodeData.txt
          single:riScripts=${GLYPHTIDE_UNICODE_DIR}/Scripts.txt
          single:riBlocks=${GLYPHTIDE_UNICODE_DIR}/Blocks.txt
          single:riArabicShaping=${GLYPHTIDE_UNICODE_DIR}/ArabicShaping.txt
          single:riOmpl=${GLYPHTIDE_UNICODE_DIR}/BidiMirroring.txt
          group:qvcrgiCodepages=${resources_out}/codepages
          single:qvcRIAGLFN=${GLYPHTIDE_AGLFN_FILE}
          single:riLegacyGlyphNames=${CMAKE_SOURCE_DIR}/resources/glyphnameslegacy.dat
          group:qvcResourceGroupInline1=${GLYPHTIDE_ACCENTS_FONT}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/pack_resources.py ${codepages_stamp} ${unicode_paths}
          ${GLYPHTIDE_AGLFN_FILE} ${CMAKE_SOURCE_DIR}/resources/glyphnameslegacy.dat
          ${GLYPHTIDE_ACCENTS_FONT}
  COMMENT "Packing embedded resources"
  VERBATIM)

target_sources(glyphtide_engine PRIVATE ${resources_cpp})

# The letter ranges of the expression evaluator's names.
set(letters_cpp ${resources_out}/unicode_letters_data.cpp)
add_custom_command(
  OUTPUT ${letters_cpp}
  COMMAND ${GLYPHTIDE_PYTHON} ${CMAKE_SOURCE_DIR}/resources/make_letter_ranges.py
          ${GLYPHTIDE_UNICODE_DIR}/UnicodeData.txt ${letters_cpp}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/make_letter_ranges.py ${GLYPHTIDE_UNICODE_DIR}/UnicodeData.txt
  COMMENT "Generating Unicode letter ranges"
  VERBATIM)
target_sources(glyphtide_engine PRIVATE ${letters_cpp})
