# starshow_embed_resources(TARGET type id file [type id file ...])
# Adds the files to TARGET's executable once it is linked, with objcopy, as sections the loader
# does not map (".starshow.<type>.<id>", see res/program_media/elf_sections.h); the program
# reads them from its own file. starshow-make replaces the same sections in a copy of the program.
set(_starshow_linux_dir "${CMAKE_CURRENT_LIST_DIR}")
if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "objcopy (binutils) is needed to embed the show's media")
endif()

function(starshow_embed_resources target)
    starshow_media_entries(types ids files ${ARGN})
    set(sections "")
    foreach(type id file IN ZIP_LISTS types ids files)
        list(APPEND sections --add-section "${STARSHOW_MEDIA_SECTION_PREFIX}${type}.${id}=${file}")
    endforeach()
    if(NOT files)
        return()
    endif()
    # A changed file links the program again, and so adds the sections afresh.
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${files})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND "${CMAKE_OBJCOPY}" ${sections} "$<TARGET_FILE:${target}>"
        VERBATIM)
endfunction()

# starshow_program_start(TARGET)
# The program's start on Linux (program_start_glibc.cpp): --help and --version, and one line
# instead of an empty show when the program's file has lost a section of the media table's.
function(starshow_program_start target)
    target_sources(${target} PRIVATE "${_starshow_linux_dir}/program_start_glibc.cpp")
    target_include_directories(${target} PRIVATE "${_starshow_linux_dir}")
    target_link_libraries(${target} PRIVATE program_media media_table)
    target_compile_definitions(${target} PRIVATE "STARSHOW_VERSION=\"${PROJECT_VERSION}\"")
endfunction()
