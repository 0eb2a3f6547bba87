# The program's resources: the one list both the Windows resource script and the table of the
# other systems are made from. Every entry is in language 2052 (0x0804, Chinese Simplified).
set(STARSHOW_RESOURCE_LANGUAGE 2052)

# The media, as named types: type name, numeric identifier, file, in the media table's order
# (media_table.cmake). The build chooses the files.
include("${CMAKE_CURRENT_LIST_DIR}/media_table_target.cmake")
function(starshow_media_resources out frames music)
    set(entries "")
    foreach(role type id IN ZIP_LISTS STARSHOW_MEDIA_ROLES STARSHOW_MEDIA_TYPES STARSHOW_MEDIA_IDS)
        # A built program's show is white: its colours come only from starshow-make.
        if(NOT role IN_LIST STARSHOW_MEDIA_NEEDED)
            continue()
        endif()
        if(NOT role MATCHES "^(frames|music)$")
            message(FATAL_ERROR "the media table's role ${role} has no file here")
        endif()
        list(APPEND entries ${type} ${id} "${${role}}")
    endforeach()
    set(${out} ${entries} PARENT_SCOPE)
endfunction()

# starshow_media_entries(OUT_TYPES OUT_IDS OUT_FILES type id file [type id file ...])
# The entries each half's starshow_embed_resources takes, as three lists, the files made absolute.
function(starshow_media_entries out_types out_ids out_files)
    set(types "")
    set(ids "")
    set(files "")
    set(entries ${ARGN})
    while(entries)
        list(POP_FRONT entries type id file)
        get_filename_component(file "${file}" ABSOLUTE)
        list(APPEND types ${type})
        list(APPEND ids ${id})
        list(APPEND files "${file}")
    endwhile()
    set(${out_types} ${types} PARENT_SCOPE)
    set(${out_ids} ${ids} PARENT_SCOPE)
    set(${out_files} ${files} PARENT_SCOPE)
endfunction()

# Windows only: the application icon (group 111, images 1 and 2) and the version record 1.
set(STARSHOW_ICON_GROUP_ID 111)
set(STARSHOW_ICON_FILE "${CMAKE_CURRENT_LIST_DIR}/starshow.ico")
set(STARSHOW_VERSION_ID 1)
# The version is the project's: FileVersion and ProductVersion strings, and the four numbers.
set(_v ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH}
    ${PROJECT_VERSION_TWEAK})
list(JOIN _v ", " STARSHOW_VERSION_COMMAS)
list(JOIN _v "," STARSHOW_VERSION_NUMBERS)
set(STARSHOW_VERSION_STRINGS
    CompanyName "Starshow Developers"
    FileDescription "Starshow - a text-mode animation show with music"
    InternalName "starshow"
    LegalCopyright "Copyright (C) 2026 Starshow Developers"
    OriginalFilename "starshow.exe"
    ProductName "Starshow")
