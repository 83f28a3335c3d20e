# marvu_compile_in_batches(<target>)
# A source spends most of its compile time on the Qt, gtest, coroutine, JSON, Windows and standard
# headers it includes, so a target's sources compile in batches that read them once.
function(marvu_compile_in_batches target)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # GCC takes a source included into a batch for a header, and warns of the internal types its
        # coroutine frames and fixtures hold.
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()
