# The show's media in a program: the one table read by the build's embedding on both systems,
# the program, make-show and the asset check; a fact changed here changes them all. A build
# names another table with -DSTARSHOW_MEDIA_TABLE=FILE.
# A row: role, resource type (a named type, stored upper case as resource compilers write it;
# the show asks for it in lower case), numeric identifier, what it holds (the asset check's rule),
# and whether every show has it (needed) or only some (optional: a show in colour).
set(STARSHOW_MEDIA
    frames  TXT 102 frames-text  needed
    music   MP3 103 mp3-track    needed
    colours CLR 104 cell-colours optional)
# The Linux program carries each in a section the loader never maps: <prefix><type>.<id>.
set(STARSHOW_MEDIA_SECTION_PREFIX ".starshow.")
