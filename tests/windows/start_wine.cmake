# cmake -DWINE64=... -DWINESERVER=... -DPREFIX=... -P start_wine.cmake
# Starts the private prefix's server to stay until stopped, then makes (or updates) the prefix.
# The server and the services Wine starts live on after this script: they must not hold its
# output, or the test runner would wait for them, so their output goes to a log.
set(ENV{WINEPREFIX} "${PREFIX}")
set(ENV{WINEDEBUG} "-all")
file(MAKE_DIRECTORY "${PREFIX}")
set(log "${PREFIX}/start.log")
execute_process(COMMAND "${WINESERVER}" -p
    INPUT_FILE /dev/null OUTPUT_FILE "${log}" ERROR_FILE "${log}")
execute_process(COMMAND "${WINE64}" wineboot -i
    INPUT_FILE /dev/null OUTPUT_FILE "${log}" ERROR_FILE "${log}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(READ "${log}" text)
    message(FATAL_ERROR "wineboot failed (${result}):\n${text}")
endif()
