# The show's formats (show_format.h, cell_character.h) as a target, for the program and for the
# tools and tests that also build on their own.
if(NOT TARGET show_format)
    add_library(show_format INTERFACE)
    target_include_directories(show_format INTERFACE "${CMAKE_CURRENT_LIST_DIR}")
endif()
