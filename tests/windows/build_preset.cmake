# cmake -DPRESET=... -DGENERATOR=... -DFIXTURE_DIR=... -DFRAMES=... -DMUSIC=... -P build_preset.cmake
# Configures and builds a windows preset with the test programs and the same show as the
# calling build. Run from the source folder, where the presets live.
set(generator "")
set(binary_dir "build/${PRESET}")
if(NOT EXISTS "${binary_dir}/CMakeCache.txt")
    set(generator -G "${GENERATOR}")
endif()
execute_process(
    COMMAND "${CMAKE_COMMAND}" --preset ${PRESET} ${generator}
            "-DSTARSHOW_FIXTURE_DIR=${FIXTURE_DIR}" "-DSTARSHOW_FRAMES=${FRAMES}"
            "-DSTARSHOW_MUSIC=${MUSIC}"
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${CMAKE_COMMAND}" --build --preset ${PRESET} COMMAND_ERROR_IS_FATAL ANY)
