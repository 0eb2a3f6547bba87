# The media table (media_table.cmake, or the one a build names) for every reader: its rows as
# the CMake lists STARSHOW_MEDIA_ROLES, _TYPES, _IDS, _HOLDS and _NEEDED (the roles every show
# has), and media_table.h for C++
# (target media_table), made from it. Each reader includes this file, also when built on its own.
set(STARSHOW_MEDIA_TABLE "${CMAKE_CURRENT_LIST_DIR}/media_table.cmake" CACHE FILEPATH
    "The media table: where each of the show's media lies in a program")
include("${STARSHOW_MEDIA_TABLE}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${STARSHOW_MEDIA_TABLE}")

set(STARSHOW_MEDIA_ROLES "")
set(STARSHOW_MEDIA_TYPES "")
set(STARSHOW_MEDIA_IDS "")
set(STARSHOW_MEDIA_HOLDS "")
set(STARSHOW_MEDIA_NEEDED "")
set(_rows ${STARSHOW_MEDIA})
while(_rows)
    list(POP_FRONT _rows _role _type _id _holds _presence)
    if(NOT _holds OR NOT _id MATCHES "^[0-9]+$" OR NOT _presence MATCHES "^(needed|optional)$")
        message(FATAL_ERROR
            "${STARSHOW_MEDIA_TABLE}: a row is role, type, numeric id, holds, needed or optional")
    endif()
    if(_presence STREQUAL "needed")
        list(APPEND STARSHOW_MEDIA_NEEDED ${_role})
    endif()
    list(APPEND STARSHOW_MEDIA_ROLES ${_role})
    list(APPEND STARSHOW_MEDIA_TYPES ${_type})
    list(APPEND STARSHOW_MEDIA_IDS ${_id})
    list(APPEND STARSHOW_MEDIA_HOLDS ${_holds})
endwhile()

if(NOT TARGET media_table)
    set(_rows "")
    set(_names "")
    foreach(_role _type _id _holds IN ZIP_LISTS STARSHOW_MEDIA_ROLES STARSHOW_MEDIA_TYPES
            STARSHOW_MEDIA_IDS STARSHOW_MEDIA_HOLDS)
        string(SUBSTRING "${_role}" 0 1 _first)
        string(SUBSTRING "${_role}" 1 -1 _rest)
        string(TOUPPER "${_first}" _first)
        string(TOLOWER "${_type}" _asked)
        if(_role IN_LIST STARSHOW_MEDIA_NEEDED)
            set(_needed true)
        else()
            set(_needed false)
        endif()
        string(APPEND _rows "inline constexpr Medium k${_first}${_rest}{\"${_role}\", \"${_type}\", "
               "\"${_asked}\", ${_id}, \"${_holds}\", ${_needed}};\n")
        list(APPEND _names "k${_first}${_rest}")
    endforeach()
    list(JOIN _names ", " _names)
    set(_header "${CMAKE_BINARY_DIR}/media_table/media_table.h")
    file(CONFIGURE OUTPUT "${_header}" @ONLY CONTENT "// Made by the build from the media table (\
${STARSHOW_MEDIA_TABLE}): edit it there.
#pragma once

namespace media_table {

struct Medium {
    const char* role;   // \"frames\": the asset check's option, make-show's word for it
    const char* type;   // the named resource type as stored, \"TXT\"
    const char* asked;  // as the show asks for it, \"txt\"
    unsigned id;
    const char* holds;  // \"frames-text\": the rule the asset check applies
    bool needed;        // every show has it; a show without colour has no \"colours\"
};

${_rows}inline constexpr Medium kAll[] = {${_names}};
inline constexpr char kSectionPrefix[] = \"${STARSHOW_MEDIA_SECTION_PREFIX}\";

}  // namespace media_table
")
    add_library(media_table INTERFACE)
    target_include_directories(media_table INTERFACE "${CMAKE_BINARY_DIR}/media_table")
endif()
