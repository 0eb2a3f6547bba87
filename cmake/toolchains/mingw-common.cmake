# Shared part of the mingw-w64 toolchains; the including file sets STARSHOW_MINGW_TRIPLE first.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${STARSHOW_MINGW_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${STARSHOW_MINGW_TRIPLE}-g++)
set(CMAKE_RC_COMPILER ${STARSHOW_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${STARSHOW_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One file to hand out: the compiler's own run-time libraries go inside the executable, so it
# needs only the DLLs every Windows system has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
