# What `cmake --install` installs, and the package CPack makes of it: a Debian package on Linux,
# a zip on Windows. Both carry the licence; both take the project's version.

set(CPACK_PACKAGE_NAME starshow)
set(CPACK_PACKAGE_VENDOR "Starshow Developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text-mode animation show with music")
set(CPACK_PACKAGE_DESCRIPTION
    "Starshow puts on a show in the terminal: an animation drawn in text\n"
    "characters, 80 columns by 30 lines, frame after frame, while its music\n"
    "plays. Both travel inside the program. The show plays centred on the\n"
    "terminal's alternate screen and leaves the terminal as it was. Piped, it\n"
    "writes the frames as plain text.\n"
    "\n"
    "starshow-make turns any video into a show of its own, one program for\n"
    "Linux or Windows to pass on, in one command and without a compiler, or a\n"
    "web page and a video that play anywhere; any show's program too.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
# Packaged folders are world-readable, whatever the umask of the one who builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
    # One folder's worth: the program and two texts with Windows line ends.
    install(TARGETS starshow RUNTIME DESTINATION .)
    configure_file(docs/windows-readme.txt.in README.txt @ONLY NEWLINE_STYLE CRLF)
    configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
    install(FILES "${PROJECT_BINARY_DIR}/README.txt" "${PROJECT_BINARY_DIR}/LICENSE.txt"
            DESTINATION .)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(CPACK_PACKAGE_FILE_NAME "starshow-${PROJECT_VERSION}-win32")
    else()
        set(CPACK_PACKAGE_FILE_NAME "starshow-${PROJECT_VERSION}-win64")
    endif()
    include(CPack)
    return()
endif()

# Debian's rule for a game: the program in games/ (/usr/games is on every user's PATH), the
# licence as the documentation's copyright file, and a changelog beside it.
set(CMAKE_INSTALL_BINDIR games CACHE PATH "Folder of the program (games, as Debian keeps them)")
include(GNUInstallDirs)
set(STARSHOW_DOC_DIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/starshow")
set(STARSHOW_LICENCE_NAME copyright)
install(TARGETS starshow RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES README.md DESTINATION "${STARSHOW_DOC_DIR}")

# starshow-make, beside the program. It makes programs from the players the package holds: the
# Linux program itself, and the 32-bit Windows program of a release build (data to this system,
# so in share/). It finds them from its own folder.
set(STARSHOW_WINDOWS_PLAYER_DIR "${CMAKE_INSTALL_DATAROOTDIR}/starshow")
cmake_path(RELATIVE_PATH STARSHOW_WINDOWS_PLAYER_DIR BASE_DIRECTORY "${CMAKE_INSTALL_BINDIR}"
           OUTPUT_VARIABLE windows_player_dir)
if(TARGET make_show)
    make_show_program(starshow_make LINUX_PLAYER starshow
                      WINDOWS_PLAYER "${windows_player_dir}/starshow.exe")
    set_target_properties(starshow_make PROPERTIES OUTPUT_NAME starshow-make)
    install(TARGETS starshow_make RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
endif()
if(STARSHOW_WINDOWS_PLAYER)
    install(FILES "${STARSHOW_WINDOWS_PLAYER}" DESTINATION "${STARSHOW_WINDOWS_PLAYER_DIR}"
            RENAME starshow.exe)
endif()
install(FILES LICENSE DESTINATION "${STARSHOW_DOC_DIR}" RENAME "${STARSHOW_LICENCE_NAME}")

# The manual page and the changelog are installed compressed, without a time stamp, so that the
# same sources make the same package. Their date is the day of configuring (or SOURCE_DATE_EPOCH).
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(STARSHOW_DOC_PATH "${CPACK_PACKAGING_INSTALL_PREFIX}/${STARSHOW_DOC_DIR}")
string(TIMESTAMP STARSHOW_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP changelog_date "%a, %d %b %Y 00:00:00 +0000" UTC)
set(maintainer "Starshow Developers <starshow@example.org>")
configure_file(docs/starshow.6.in starshow.6 @ONLY)
set(STARSHOW_LINUX_PLAYER_PATH "${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/starshow")
set(STARSHOW_WINDOWS_PLAYER_PATH
    "${CPACK_PACKAGING_INSTALL_PREFIX}/${STARSHOW_WINDOWS_PLAYER_DIR}/starshow.exe")
configure_file(docs/starshow-make.6.in starshow-make.6 @ONLY)
file(CONFIGURE OUTPUT changelog CONTENT
"starshow (${PROJECT_VERSION}) unstable; urgency=medium

  * Starshow ${PROJECT_VERSION}.

 -- ${maintainer}  ${changelog_date}
")
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT starshow.6.gz starshow-make.6.gz changelog.gz
    COMMAND "${GZIP}" -9 -n -k -f starshow.6 starshow-make.6 changelog
    DEPENDS "${PROJECT_BINARY_DIR}/starshow.6" "${PROJECT_BINARY_DIR}/starshow-make.6"
            "${PROJECT_BINARY_DIR}/changelog"
    COMMENT "Compressing the manual pages and the changelog"
    VERBATIM)
add_custom_target(starshow_documents ALL DEPENDS starshow.6.gz starshow-make.6.gz changelog.gz)
install(FILES "${PROJECT_BINARY_DIR}/starshow.6.gz" "${PROJECT_BINARY_DIR}/starshow-make.6.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "${PROJECT_BINARY_DIR}/changelog.gz" DESTINATION "${STARSHOW_DOC_DIR}")

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${maintainer}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time dependencies come from the programs' own libraries, through dpkg-shlibdeps, and
# what starshow-make uses besides: ffmpeg to read and write videos, objcopy to put a show in a
# program, and the font a show's video is drawn in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ffmpeg, binutils, fonts-dejavu-core")
include(CPack)
