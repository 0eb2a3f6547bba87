# cmake -DPRESET=... -DBINARY_DIR=... -DGENERATOR=... -DWERROR=... -DFIXTURE_DIR=... -DFRAMES=...
#       -DMUSIC=... -P build_preset.cmake
# Configures and builds a windows preset in BINARY_DIR, a folder of the calling build (never the
# user's own build/windows-*), with the test programs and the same show as the calling build.
# Run from the source folder, where the presets live.
set(generator "")
if(NOT EXISTS "${BINARY_DIR}/CMakeCache.txt")
    set(generator -G "${GENERATOR}")
endif()
execute_process(
    COMMAND "${CMAKE_COMMAND}" --preset ${PRESET} -B "${BINARY_DIR}" ${generator}
            "-DSTARSHOW_WERROR=${WERROR}" "-DSTARSHOW_FIXTURE_DIR=${FIXTURE_DIR}"
            "-DSTARSHOW_FRAMES=${FRAMES}" "-DSTARSHOW_MUSIC=${MUSIC}"
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BINARY_DIR}" COMMAND_ERROR_IS_FATAL ANY)
