# The groovebox's layers: one static library per subsystem folder, each seeing only the folders it
# declares. A folder's headers are reachable through an include root of its own (a link to the folder
# inside the build tree), so an include that runs up the layers names a folder the compiler can not find.
function(wubforge_layer_root folder target)
  set(root ${PROJECT_BINARY_DIR}/layers/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# wubforge_unity(<target> [TESTS]): the target's sources compiled a batch to a translation unit, so JUCE's
# headers and the inline code they bring are parsed and compiled once per batch instead of once per file.
# Everything takes 16 a batch (a sixth less work than 8); helper names in anonymous namespaces must then
# differ across the sixteen files of a batch.
function(wubforge_unity target)
  cmake_parse_arguments(UNITY "TESTS" "" "" ${ARGN})
  set(batch ${WUBFORGE_LIBRARY_UNITY_BATCH})
  if(UNITY_TESTS)
    set(batch ${WUBFORGE_TESTS_UNITY_BATCH})
  endif()
  if(WUBFORGE_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  endif()
endfunction()

# wubforge_layer(<folder> [JUCE] [DEPENDS <folder>...]): the library wubforge_<folder> from the folder's
# sources. JUCE marks a layer whose sources use JUCE directly (they get the shared precompiled header).
function(wubforge_layer folder)
  cmake_parse_arguments(LAYER "JUCE" "" "DEPENDS" ${ARGN})
  set(target wubforge_${folder})
  file(GLOB _sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT _sources)
    # A subsystem whose folder holds only headers so far still gives a library to link.
    set(_anchor ${PROJECT_BINARY_DIR}/layers/${folder}_anchor.cpp)
    file(WRITE ${_anchor} "// generated: ${folder} has no sources yet\n")
    set(_sources ${_anchor})
  endif()
  add_library(${target} STATIC ${_sources})
  wubforge_layer_root(${folder} ${target})
  foreach(dependency ${LAYER_DEPENDS})
    target_link_libraries(${target} PUBLIC wubforge_${dependency})
  endforeach()
  target_link_libraries(${target} PRIVATE wubforge_warnings)
  if(LAYER_JUCE)
    target_precompile_headers(${target} REUSE_FROM wubforge_platform)
  endif()
  wubforge_unity(${target})
endfunction()

# Creates every layer above the platform, in dependency order.
macro(wubforge_groovebox_layers)
wubforge_layer(model)
wubforge_layer(engine JUCE DEPENDS platform)
wubforge_layer(fx JUCE DEPENDS engine model)
wubforge_layer(recording JUCE DEPENDS engine model)
wubforge_layer(library JUCE DEPENDS engine model recording)
wubforge_layer(store JUCE DEPENDS fx library model)
wubforge_layer(visual JUCE DEPENDS engine model recording)
wubforge_layer(core JUCE DEPENDS fx library store recording visual)
wubforge_layer(shell JUCE DEPENDS core)

# Build settings of the controller: store pages of the two sibling apps and the review page.
set(WUBFORGE_PROMO_APP_A_URL "https://play.google.com/store/apps/details?id=org.wubforge.padlab"
    CACHE STRING "Store page opened by the options panel's first sibling-app link")
set(WUBFORGE_PROMO_APP_B_URL "https://play.google.com/store/apps/details?id=org.wubforge.looptape"
    CACHE STRING "Store page opened by the options panel's second sibling-app link")
set(WUBFORGE_REVIEW_URL "https://play.google.com/store/apps/details?id=org.wubforge.groovebox"
    CACHE STRING "Page the review prompt opens on the desktop")
set_source_files_properties(${PROJECT_SOURCE_DIR}/core/startup.cpp TARGET_DIRECTORY wubforge_core PROPERTIES
  COMPILE_DEFINITIONS
  "WUBFORGE_PROMO_APP_A_URL=\"${WUBFORGE_PROMO_APP_A_URL}\";WUBFORGE_PROMO_APP_B_URL=\"${WUBFORGE_PROMO_APP_B_URL}\";WUBFORGE_REVIEW_URL=\"${WUBFORGE_REVIEW_URL}\"")
endmacro()

# wubforge_light_debug(<target> [OPTIMISE <-On>] [NO_DEBUG_INFO]): in the optimised build with debug info, a
# target that is not the app itself (benchmarks, build tools) keeps line tables only: profiles still name
# their lines, and its compiles take a third less. OPTIMISE lowers its optimisation too (test code: the
# code under test keeps the libraries' full optimisation); NO_DEBUG_INFO drops the line tables as well
# (test code, whose failures name their lines themselves; the debug preset debugs a test).
function(wubforge_light_debug target)
  cmake_parse_arguments(LIGHT "NO_DEBUG_INFO" "OPTIMISE" "" ${ARGN})
  set(_flags -g1 ${LIGHT_OPTIMISE})
  if(LIGHT_NO_DEBUG_INFO)
    set(_flags -g0 ${LIGHT_OPTIMISE})
  endif()
  target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo>:${_flags}>")
endfunction()
