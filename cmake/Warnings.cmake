# Warnings as errors for the project's own code; JUCE and system headers are SYSTEM includes.
add_library(wubforge_warnings INTERFACE)
target_compile_options(wubforge_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Werror
  -Wno-missing-field-initializers
  # g++ 12 reports these inside libstdc++'s own string code at -O2 (known false positives).
  $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds -Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread>)
# A unity build includes each source into a batch file, so g++ takes a source's anonymous-namespace types
# for a header's and warns about every class that holds one; a build of one file at a time still checks.
if(WUBFORGE_UNITY_BUILD)
  target_compile_options(wubforge_warnings INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()
