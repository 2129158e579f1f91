# ccache, when installed, keeps every compile's result: a rebuild of the same sources in the same folder
# (a CI runner that keeps ~/.cache/ccache, a clean clone where the last one was) takes seconds, and JUCE's
# modules are found again from any folder. A first build gains nothing, so scripts/setup.sh does not
# install it. Depend mode takes the included files from the compiler's own dependency list instead of
# running the preprocessor over JUCE's headers once more, so a miss costs no more than a plain compile.
# The precompiled header needs the pch_defines and time_macros sloppiness (nothing of ours or of the JUCE
# modules we use reads __DATE__ or __TIME__); `-DWUBFORGE_CCACHE=OFF` compiles without ccache.
option(WUBFORGE_CCACHE "Compile through ccache when it is installed" ON)
# Looked up at every configure, so a build folder follows ccache being installed or removed.
find_program(_ccache_program ccache NO_CACHE)
if(WUBFORGE_CCACHE AND _ccache_program)
  set(_ccache env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 ${_ccache_program})
  set(CMAKE_C_COMPILER_LAUNCHER ${_ccache})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_ccache})
endif()
