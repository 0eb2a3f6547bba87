# starshow_add_program(NAME FRAMES file MUSIC file [OUTPUT_DIRECTORY dir] [NO_APPLICATION]
#                      [DEPENDS target...])
# Builds the program with a given show embedded. The assets are checked first: a frames text or
# music track the show cannot use stops the build with a message naming the file and the fault.
# NO_APPLICATION leaves out the application object, so the framework cannot initialise.
# DEPENDS names targets that make the assets.
#
# starshow_embed_resources(TARGET type id file ...), from the platform half, embeds files
# without a check.

include("${CMAKE_CURRENT_LIST_DIR}/../res/resources.cmake")

# The platform halves this build takes, and the one among them that embeds the resources.
if(WIN32)
    set(STARSHOW_PLATFORM win)
    set(STARSHOW_PLATFORM_HALVES win)
else()
    set(STARSHOW_PLATFORM linux)
    set(STARSHOW_PLATFORM_HALVES posix linux)
endif()
include("${CMAKE_CURRENT_LIST_DIR}/../platform/${STARSHOW_PLATFORM}/embed_resources.cmake")

function(starshow_add_program name)
    cmake_parse_arguments(ARG "NO_APPLICATION" "FRAMES;MUSIC;OUTPUT_DIRECTORY" "DEPENDS" ${ARGN})
    # The asset check takes each medium by its role in the media table: --frames F --music M.
    set(checked "")
    foreach(role IN LISTS STARSHOW_MEDIA_NEEDED)
        string(TOUPPER "${role}" keyword)
        list(APPEND checked --${role} "${ARG_${keyword}}")
    endforeach()
    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${name}_assets.checked")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND "${STARSHOW_ASSET_CHECK}" ${checked} --stamp "${stamp}"
        DEPENDS "${ARG_FRAMES}" "${ARG_MUSIC}" ${STARSHOW_ASSET_CHECK_TARGET} ${ARG_DEPENDS}
        COMMENT "Checking the show's assets for ${name}"
        VERBATIM)
    add_custom_target(${name}_assets DEPENDS "${stamp}")
    if(ARG_DEPENDS)
        add_dependencies(${name}_assets ${ARG_DEPENDS})
    endif()

    if(ARG_NO_APPLICATION)
        # A program needs one source of its own; the driver library holds the rest.
        set(empty "${CMAKE_CURRENT_BINARY_DIR}/${name}_without_application.cpp")
        file(CONFIGURE OUTPUT "${empty}" CONTENT "// ${name}: the driver without an application.\n")
        add_executable(${name} "${empty}")
    else()
        add_executable(${name} "${PROJECT_SOURCE_DIR}/app/application.cpp")
    endif()
    add_dependencies(${name} ${name}_assets)
    target_link_libraries(${name} PRIVATE starshow_driver)
    # Release programs for Windows leave out the debug sections that the toolchain's run-time
    # libraries bring along (about 150 KB).
    if(WIN32)
        target_link_options(${name} PRIVATE $<$<CONFIG:Release>:-s>)
    endif()
    starshow_media_resources(media "${ARG_FRAMES}" "${ARG_MUSIC}")
    starshow_embed_resources(${name} ${media})
    # The platform half's own start of a program, where it has one.
    if(COMMAND starshow_program_start)
        starshow_program_start(${name})
    endif()
    if(ARG_OUTPUT_DIRECTORY)
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${ARG_OUTPUT_DIRECTORY}")
    endif()
endfunction()
