# The print preview prints through Qt's printer support (QPrinter).
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
target_link_libraries(glyphtide_shell PUBLIC Qt6::PrintSupport)
