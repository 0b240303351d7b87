# "accents.ttf": the accent font of the glyph post-processing step, built
# from DejaVu Sans with fontTools; packed as an entry of the resource group
# qvcResourceGroupInline1. Sets GLYPHTIDE_ACCENTS_FONT to the built file.

set(GLYPHTIDE_DEJAVU_SANS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH
    "DejaVu Sans (Debian fonts-dejavu-core), the source of the accent font")
set(GLYPHTIDE_ACCENTS_FONT ${CMAKE_BINARY_DIR}/resources/accents/accents.ttf)

add_custom_command(
  OUTPUT ${GLYPHTIDE_ACCENTS_FONT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources/accents
  COMMAND ${GLYPHTIDE_PYTHON} ${CMAKE_SOURCE_DIR}/resources/make_accents.py ${GLYPHTIDE_DEJAVU_SANS}
          ${GLYPHTIDE_ACCENTS_FONT}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/make_accents.py ${GLYPHTIDE_DEJAVU_SANS}
  COMMENT "Building the accent font"
  VERBATIM)

