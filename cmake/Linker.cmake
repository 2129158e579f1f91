# The test binary and the app carry hundreds of megabytes of debug information: LLVM's linker joins them
# several times faster than the default one. Used when the compiler can drive it (scripts/setup.sh
# installs it); otherwise the default linker does the job.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld WUBFORGE_HAS_LLD)
if(WUBFORGE_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Every function and every object in a section of its own, and the linker keeps only what something
# reaches: JUCE's modules compile whole, and much of what they hold the groovebox never calls. In the
# optimised builds the app has a third less code and 40 % fewer relocations for each start to apply.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-ffunction-sections;-fdata-sections>")
add_link_options("$<$<NOT:$<CONFIG:Debug>>:LINKER:--gc-sections>")

# The C++ runtime goes into the executable itself: loading libstdc++ and libgcc_s and binding thousands of
# calls into them costs every start (the render's, each headless command's) about a millisecond. The
# executable exports none of it, so a C++ library loaded later (JACK's) keeps its own runtime. Not in the
# unoptimised builds, where the sanitizers bring their own allocation functions.
function(wubforge_own_cxx_runtime target)
  target_link_options(${target} PRIVATE "$<$<NOT:$<CONFIG:Debug>>:-static-libstdc++;-static-libgcc>")
endfunction()
