# Debian's JUCE, compiled once into one static library that everything links.
find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)

add_library(wubforge_juce STATIC)
target_link_libraries(wubforge_juce
  PRIVATE
    juce::juce_core juce::juce_events juce::juce_data_structures
    juce::juce_graphics juce::juce_gui_basics
    juce::juce_audio_basics juce::juce_audio_devices juce::juce_audio_formats
    juce::juce_dsp
  PUBLIC
    juce::juce_recommended_config_flags
    juce::pkgconfig_JUCE_IMG_LINUX_DEPS)

# The groovebox reads and writes WAV only: the FLAC and Ogg Vorbis codecs (and their libraries, loaded at
# every start) stay out.
set(WF_JUCE_DEFINES
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=0
  JUCE_USE_FLAC=0
  JUCE_USE_OGGVORBIS=0
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_STANDALONE_APPLICATION=1
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_ALSA=1
  JUCE_USE_XRANDR=1
  JUCE_USE_XINERAMA=1
  JUCE_USE_XCURSOR=1)
find_path(WF_JACK_INCLUDE jack/jack.h)
if(WF_JACK_INCLUDE)
  list(APPEND WF_JUCE_DEFINES JUCE_JACK=1)
endif()
target_compile_definitions(wubforge_juce PUBLIC ${WF_JUCE_DEFINES})

# Consumers see JUCE's headers and module definitions, but never compile its sources again.
target_include_directories(wubforge_juce SYSTEM INTERFACE
  $<TARGET_PROPERTY:juce::juce_core,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(wubforge_juce INTERFACE
  $<TARGET_PROPERTY:wubforge_juce,COMPILE_DEFINITIONS>)
set_target_properties(wubforge_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)
# JUCE's modules are a quarter of a clean build's work; in the optimised build they keep line tables
# only (backtraces through JUCE still name their lines), the groovebox's own code keeps full debug info.
target_compile_options(wubforge_juce PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
# The component tree, its events and its look and feel: the longest compile of all, and none of it draws
# pixels or touches sound (juce_graphics renders), so it is optimised lightly.
set_source_files_properties(${JUCE_MODULES_DIR}/juce_gui_basics/juce_gui_basics.cpp
  TARGET_DIRECTORY wubforge_juce PROPERTIES COMPILE_OPTIONS $<$<CONFIG:RelWithDebInfo>:-O1>)

# One precompiled header for every target that includes JUCE, compiled once by the platform layer and
# reused by the others (g++ refuses it loudly, -Winvalid-pch, if a target's flags ever stop matching).
function(wubforge_use_juce_pch target)
  if(target STREQUAL wubforge_platform)
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform/juce_pch.h)
  else()
    target_precompile_headers(${target} REUSE_FROM wubforge_platform)
  endif()
endfunction()
