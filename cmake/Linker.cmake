# The test binary and the app carry hundreds of megabytes of debug information: LLVM's linker joins them
# several times faster than the default one. Used when the compiler can drive it (scripts/setup.sh
# installs it); otherwise the default linker does the job.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld WUBFORGE_HAS_LLD)
if(WUBFORGE_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()
