# Links with lld where the machine has it: the debug build links over a hundred test programs, each
# against Qt and the module's core with full debug information, and lld links them several times
# faster than GNU ld. The Windows cross-build keeps the mingw toolchain's own linker.
if(NOT WIN32)
    find_program(MARVU_LLD ld.lld)
    if(MARVU_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()
