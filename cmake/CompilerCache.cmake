# ccache, when installed, keeps every compile's result: a rebuild of the same sources in the same folder
# (a CI runner that keeps ~/.cache/ccache, a clean clone where the last one was) takes seconds, and JUCE's
# modules are found again from any folder. A first build gains nothing, so scripts/setup.sh does not
# install it. The precompiled header needs the pch_defines and time_macros sloppiness (nothing of ours or
# of the JUCE modules we use reads __DATE__ or __TIME__); `-DWUBFORGE_CCACHE=OFF` compiles without it.
option(WUBFORGE_CCACHE "Compile through ccache when it is installed" ON)
find_program(WUBFORGE_CCACHE_PROGRAM ccache)
if(WUBFORGE_CCACHE AND WUBFORGE_CCACHE_PROGRAM)
  set(_ccache env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${WUBFORGE_CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${_ccache})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_ccache})
endif()
