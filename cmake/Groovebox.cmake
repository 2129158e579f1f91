# The groovebox layer: one static library fed by every subsystem folder's own source list.
# The anchor keeps the library valid while a subsystem folder is still empty.
file(WRITE ${PROJECT_BINARY_DIR}/groovebox_anchor.cpp "// generated\n")
add_library(wubforge_groovebox STATIC ${PROJECT_BINARY_DIR}/groovebox_anchor.cpp)
target_include_directories(wubforge_groovebox PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(wubforge_groovebox PUBLIC wubforge_platform PRIVATE wubforge_warnings)
wubforge_use_juce_pch(wubforge_groovebox)
foreach(subsystem engine core fx library store recording visual shell)
  add_subdirectory(${subsystem})
endforeach()
