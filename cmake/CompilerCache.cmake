# Compiles through ccache where the machine has it, unless a launcher was chosen already. A rebuild
# after a branch switch or in a second checkout then takes the objects from the cache; on a machine
# without ccache nothing changes.
find_program(MARVU_CCACHE ccache)
if(MARVU_CCACHE)
    foreach(language C CXX)
        if(NOT CMAKE_${language}_COMPILER_LAUNCHER AND NOT DEFINED ENV{CMAKE_${language}_COMPILER_LAUNCHER})
            set(CMAKE_${language}_COMPILER_LAUNCHER ${MARVU_CCACHE})
        endif()
    endforeach()
endif()
