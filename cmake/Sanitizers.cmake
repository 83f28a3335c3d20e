set(MARVU_SANITIZER "" CACHE STRING "Sanitizer build: empty, 'address' (ASan+UBSan) or 'thread' (TSan)")
set_property(CACHE MARVU_SANITIZER PROPERTY STRINGS "" address thread)

if(MARVU_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(MARVU_SANITIZER STREQUAL "thread")
    # -Wno-tsan: Qt's headers use atomic_thread_fence, which ThreadSanitizer cannot model; GCC warns
    # about it in every file that includes them, and strict warnings make that an error.
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
    add_link_options(-fsanitize=thread)
elseif(NOT MARVU_SANITIZER STREQUAL "")
    message(FATAL_ERROR "Unknown MARVU_SANITIZER '${MARVU_SANITIZER}'")
endif()
