# How a caught signal still ends the process (posix/signal_action.h), as a target for make-show,
# which also builds on its own.
if(NOT TARGET posix_signal_action)
    add_library(posix_signal_action INTERFACE)
    target_include_directories(posix_signal_action INTERFACE "${CMAKE_CURRENT_LIST_DIR}/include")
endif()
