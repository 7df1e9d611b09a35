# One version number for every program: `--version`, the package and the manual pages all read
# PROJECT_VERSION, so they cannot disagree.
configure_file(${CMAKE_CURRENT_LIST_DIR}/RendoVersion.h.in ${CMAKE_BINARY_DIR}/generated/RendoVersion.h @ONLY)
add_library(rendo_version INTERFACE)
target_include_directories(rendo_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
