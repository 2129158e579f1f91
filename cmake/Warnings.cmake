# Warnings as errors for the project's own code; JUCE and system headers are SYSTEM includes.
add_library(wubforge_warnings INTERFACE)
target_compile_options(wubforge_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Werror
  -Wno-missing-field-initializers
  # g++ 12 reports these inside libstdc++'s own string code at -O2 (known false positives).
  $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds -Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread>)
