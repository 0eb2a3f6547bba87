# starshow_embed_resources(TARGET type id file [type id file ...])
# Links files into TARGET's read-only data with the assembler's .incbin, and a table that the
# resource lookup reads them through in place.
enable_language(ASM)
set(_starshow_linux_dir "${CMAKE_CURRENT_LIST_DIR}")

function(starshow_embed_resources target)
    set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources")
    set(asm "// Resources of ${target}, linked into its read-only data.\n")
    set(decls "")
    set(table "")
    set(files "")
    set(index 0)
    set(entries ${ARGN})
    while(entries)
        list(POP_FRONT entries type id file)
        get_filename_component(file "${file}" ABSOLUTE)
        list(APPEND files "${file}")
        set(sym "starshow_resource_${index}")
        string(APPEND asm
            "    .section .rodata.${sym},\"a\",@progbits\n"
            "    .balign 16\n"
            "    .globl ${sym}\n    .hidden ${sym}\n${sym}:\n"
            "    .incbin \"${file}\"\n"
            "    .globl ${sym}_end\n    .hidden ${sym}_end\n${sym}_end:\n")
        string(APPEND decls "extern \"C\" const unsigned char ${sym}[], ${sym}_end[];\n")
        string(APPEND table "    {\"${type}\", ${id}, ${sym}, ${sym}_end},\n")
        math(EXPR index "${index} + 1")
    endwhile()
    string(APPEND asm "    .section .note.GNU-stack,\"\",@progbits\n")

    # Written beside and copied only when changed, so an unchanged table rebuilds nothing.
    file(WRITE "${dir}/resources.S.new" "${asm}")
    file(WRITE "${dir}/table.cpp.new"
        "// Resource table of ${target}.\n#include \"resource_table.h\"\n\n${decls}\n"
        "const ResourceEntry kResourceTable[] = {\n${table}    {nullptr, 0, nullptr, nullptr}};\n")
    foreach(f resources.S table.cpp)
        configure_file("${dir}/${f}.new" "${dir}/${f}" COPYONLY)
    endforeach()
    target_sources(${target} PRIVATE "${dir}/resources.S" "${dir}/table.cpp")
    set_source_files_properties("${dir}/resources.S" PROPERTIES OBJECT_DEPENDS "${files}")
    target_include_directories(${target} PRIVATE "${_starshow_linux_dir}")
endfunction()
