# starshow_add_program(NAME FRAMES file MUSIC file [OUTPUT_DIRECTORY dir] [NO_APPLICATION]
#                      [DEPENDS target...])
# Builds the program with a given show embedded. The assets are checked first: a frames text or
# music track the show cannot use stops the build with a message naming the file and the fault.
# NO_APPLICATION leaves out the application object, so the framework cannot initialise.
# DEPENDS names targets that make the assets.
#
# starshow_embed_resources(TARGET type id file [type id file ...])
# Embeds files as named resources of TARGET, read in place at run time (no check).

include("${CMAKE_CURRENT_LIST_DIR}/../res/resources.cmake")
set(_starshow_cmake_dir "${CMAKE_CURRENT_LIST_DIR}")

if(WIN32)
    enable_language(RC)
else()
    enable_language(ASM)
endif()

# Writes the resource script of TARGET: the media lines given, then the icon and the version
# record described in res/resources.cmake, all in the one resource language.
function(starshow_configure_resource_script target media_lines rc)
    set(STARSHOW_TARGET ${target})
    set(STARSHOW_MEDIA_LINES "${media_lines}")
    # A language identifier is a primary language (low 10 bits) and a sublanguage above it.
    math(EXPR STARSHOW_LANGUAGE_PRIMARY "${STARSHOW_RESOURCE_LANGUAGE} & 0x3FF"
         OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR STARSHOW_LANGUAGE_SUB "${STARSHOW_RESOURCE_LANGUAGE} >> 10"
         OUTPUT_FORMAT HEXADECIMAL)
    # The version strings are UTF-16 (code page 1200), keyed by language and code page in hex.
    set(code_page 1200)
    math(EXPR language_hex "${STARSHOW_RESOURCE_LANGUAGE}" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR padded "0x10000 + ${STARSHOW_RESOURCE_LANGUAGE}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${padded}" 3 4 language_digits)
    string(TOLOWER "${language_digits}04b0" STARSHOW_STRING_BLOCK)
    set(STARSHOW_TRANSLATION "${language_hex}, ${code_page}")

    set(pairs ${STARSHOW_VERSION_STRINGS} FileVersion "${STARSHOW_VERSION_COMMAS}"
              ProductVersion "${STARSHOW_VERSION_COMMAS}")
    set(STARSHOW_VERSION_VALUES "")
    list(LENGTH pairs count)
    set(i 0)
    while(i LESS count)
        list(GET pairs ${i} key)
        math(EXPR j "${i} + 1")
        list(GET pairs ${j} value)
        string(APPEND STARSHOW_VERSION_VALUES "            VALUE \"${key}\", \"${value}\"\n")
        math(EXPR i "${i} + 2")
    endwhile()
    configure_file("${_starshow_cmake_dir}/../res/starshow.rc.in" "${rc}" @ONLY)
endfunction()

function(starshow_embed_resources target)
    set(entries ${ARGN})
    set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources")
    set(files "")
    set(asm "// Resources of ${target}, linked into its read-only data.\n")
    set(table "")
    set(decls "")
    list(LENGTH entries count)
    set(index 0)
    set(i 0)
    while(i LESS count)
        list(GET entries ${i} type)
        math(EXPR j "${i} + 1")
        list(GET entries ${j} id)
        math(EXPR j "${i} + 2")
        list(GET entries ${j} file)
        get_filename_component(file "${file}" ABSOLUTE)
        list(APPEND files "${file}")
        if(WIN32)
            # A resource script line names the resource first, then its type.
            string(APPEND table "${id} ${type} \"${file}\"\n")
        else()
            set(sym "starshow_resource_${index}")
            string(APPEND asm
                "    .section .rodata.${sym},\"a\",@progbits\n"
                "    .balign 16\n"
                "    .globl ${sym}\n    .hidden ${sym}\n${sym}:\n"
                "    .incbin \"${file}\"\n"
                "    .globl ${sym}_end\n    .hidden ${sym}_end\n${sym}_end:\n")
            string(APPEND decls "extern \"C\" const unsigned char ${sym}[], ${sym}_end[];\n")
            string(APPEND table
                "    {\"${type}\", ${id}, ${STARSHOW_RESOURCE_LANGUAGE}, ${sym}, ${sym}_end},\n")
        endif()
        math(EXPR index "${index} + 1")
        math(EXPR i "${i} + 3")
    endwhile()

    if(WIN32)
        starshow_configure_resource_script(${target} "${table}" "${dir}/resources.rc")
        target_sources(${target} PRIVATE "${dir}/resources.rc")
        set_source_files_properties("${dir}/resources.rc" PROPERTIES OBJECT_DEPENDS
                                    "${files};${STARSHOW_ICON_FILE}")
    else()
        string(APPEND asm "    .section .note.GNU-stack,\"\",@progbits\n")
        file(WRITE "${dir}/resources.S.new" "${asm}")
        file(WRITE "${dir}/table.cpp.new"
            "// Resource table of ${target}.\n#include \"resource_table.h\"\n\n${decls}\n"
            "const ResourceEntry kResourceTable[] = {\n${table}"
            "    {nullptr, 0, 0, nullptr, nullptr}};\n")
        foreach(f resources.S table.cpp)
            configure_file("${dir}/${f}.new" "${dir}/${f}" COPYONLY)
        endforeach()
        target_sources(${target} PRIVATE "${dir}/resources.S" "${dir}/table.cpp")
        set_source_files_properties("${dir}/resources.S" PROPERTIES OBJECT_DEPENDS "${files}")
        target_include_directories(${target} PRIVATE
                                   "${PROJECT_SOURCE_DIR}/platform/posix")
    endif()
endfunction()

function(starshow_add_program name)
    cmake_parse_arguments(ARG "NO_APPLICATION" "FRAMES;MUSIC;OUTPUT_DIRECTORY" "DEPENDS" ${ARGN})
    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${name}_assets.checked")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND "${STARSHOW_ASSET_CHECK}" --frames "${ARG_FRAMES}" --music "${ARG_MUSIC}"
                --stamp "${stamp}"
        DEPENDS "${ARG_FRAMES}" "${ARG_MUSIC}" ${STARSHOW_ASSET_CHECK_TARGET} ${ARG_DEPENDS}
        COMMENT "Checking the show's assets for ${name}"
        VERBATIM)
    add_custom_target(${name}_assets DEPENDS "${stamp}")
    if(ARG_DEPENDS)
        add_dependencies(${name}_assets ${ARG_DEPENDS})
    endif()

    if(ARG_NO_APPLICATION)
        add_executable(${name})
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
    if(ARG_OUTPUT_DIRECTORY)
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${ARG_OUTPUT_DIRECTORY}")
    endif()
endfunction()
