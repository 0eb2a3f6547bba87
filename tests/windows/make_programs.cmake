# cmake -DMAKE_SHOW=... -DCLIP=... -DX86=... -DX64=... -DOTHER_X86=... -DFRAMES=... -DMUSIC=...
#       -DOUT=... -P make_programs.cmake
# Writes, with make-show and the Windows builds' players, the programs the tests inspect and run:
# the first second of a real clip as a 32- and a 64-bit program (and its files, to compare), its
# first four seconds in colour (long enough for a loaded machine to see a whole frame of it), and
# the shipped show put into another program's copy.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
foreach(args
        "--files;--end;1;${CLIP};${OUT}/clip-files"
        "--windows;--windows-player;${X86};--end;1;${CLIP};${OUT}/clip-x86"
        "--windows;--windows-player;${X64};--end;1;${CLIP};${OUT}/clip-x64"
        "--windows;--colour;--windows-player;${X86};--end;4;${CLIP};${OUT}/clip-colour-x86"
        "--windows;--colour;--windows-player;${X64};--end;4;${CLIP};${OUT}/clip-colour-x64"
        "--windows;--windows-player;${OTHER_X86};--frames;${FRAMES};--music;${MUSIC};${OUT}/shipped-x86")
    execute_process(COMMAND "${MAKE_SHOW}" ${args} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
