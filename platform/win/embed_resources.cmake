# starshow_embed_resources(TARGET type id file [type id file ...])
# Compiles a resource script into TARGET: the files given as named resources, then the icon
# and the version record described in res/resources.cmake, all in the one resource language.
enable_language(RC)
set(_starshow_rc_template "${CMAKE_CURRENT_LIST_DIR}/../../res/starshow.rc.in")

function(starshow_embed_resources target)
    set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources/resources.rc")
    set(STARSHOW_TARGET ${target})
    starshow_media_entries(types ids files ${ARGN})
    set(STARSHOW_MEDIA_LINES "")
    foreach(type id file IN ZIP_LISTS types ids files)
        # A resource script line names the resource first, then its type.
        string(APPEND STARSHOW_MEDIA_LINES "${id} ${type} \"${file}\"\n")
    endforeach()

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

    set(STARSHOW_VERSION_VALUES "")
    set(pairs ${STARSHOW_VERSION_STRINGS} FileVersion "${STARSHOW_VERSION_COMMAS}"
              ProductVersion "${STARSHOW_VERSION_COMMAS}")
    while(pairs)
        list(POP_FRONT pairs key value)
        string(APPEND STARSHOW_VERSION_VALUES "            VALUE \"${key}\", \"${value}\"\n")
    endwhile()
    configure_file("${_starshow_rc_template}" "${rc}" @ONLY)
    target_sources(${target} PRIVATE "${rc}")
    set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${files};${STARSHOW_ICON_FILE}")
endfunction()
