# Adds every .cpp of the calling folder to the module's core library. Each folder of the module
# calls it from its CMakeLists.txt, so a new source file needs no build edit.
function(qs_add_folder_sources)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    target_sources(qsstate_core PRIVATE ${sources})
endfunction()
