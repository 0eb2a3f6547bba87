# Compiler settings shared by every target of the project, and of the tools when they are built
# on their own (where the options below are not set: no -Werror, no sanitizers).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # C++ only: the resource compiler takes no warning options.
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wall> $<$<COMPILE_LANGUAGE:CXX>:-Wextra>)
    if(STARSHOW_WERROR)
        add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Werror>)
    endif()
endif()

if(STARSHOW_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
endif()
