# The scanner library (SANE).
pkg_check_modules(SANE REQUIRED IMPORTED_TARGET sane-backends)
target_link_libraries(glyphtide_shell PUBLIC PkgConfig::SANE)
