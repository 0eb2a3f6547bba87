# Cross build for 32-bit Windows (the shipping program) with mingw-w64.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(STARSHOW_MINGW_TRIPLE i686-w64-mingw32)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake")
