# The tool that runs on the build machine while building: the asset check. A cross build makes
# it with the build machine's own compiler.
if(CMAKE_CROSSCOMPILING)
    include(ExternalProject)
    # The host's check reads the build's media table.
    include("${PROJECT_SOURCE_DIR}/res/media_table_target.cmake")
    set(_host_dir "${PROJECT_BINARY_DIR}/host-tools")
    set(STARSHOW_ASSET_CHECK "${_host_dir}/asset_check${CMAKE_HOST_EXECUTABLE_SUFFIX}")
    ExternalProject_Add(host_asset_check
        SOURCE_DIR "${PROJECT_SOURCE_DIR}/tools/asset_check"
        BINARY_DIR "${_host_dir}"
        CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DSTARSHOW_WERROR=${STARSHOW_WERROR}
                   -DSTARSHOW_MEDIA_TABLE=${STARSHOW_MEDIA_TABLE}
        INSTALL_COMMAND ""
        BUILD_BYPRODUCTS "${STARSHOW_ASSET_CHECK}")
    set(STARSHOW_ASSET_CHECK_TARGET host_asset_check)
else()
    add_subdirectory(tools/asset_check)
    set(STARSHOW_ASSET_CHECK "$<TARGET_FILE:asset_check>")
    set(STARSHOW_ASSET_CHECK_TARGET asset_check)
endif()
