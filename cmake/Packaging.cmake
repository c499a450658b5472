# Install rules and the Debian package (CPack's DEB generator reads the same rules):
# `cmake --install` and `cpack -G DEB` lay the game out alike.
#
# Debian's place for games: the player's command in games/, the real executable private
# under lib/games/volk5pellor/, the data under share/games/volk5pellor/data/, the menu entry
# and the icons where desktops look for them. On Windows: the .exe beside its data/ folder.

set(VOLK_PACKAGE_NAME volk5pellor)
set(VOLK_PACKAGE_MAINTAINER "VOLK 5 Pellor developers <volk5pellor@example.org>"
  CACHE STRING "Maintainer field of the Debian package: Name <address>")

# The texts made from CHANGELOG.md, packaging/copyright and the manual page's source, written
# when they are installed (cmake/InstallReleaseDocs.cmake): each has one source, and every
# package says the same.
find_program(VOLK_PYTHON3 python3 REQUIRED)
find_program(VOLK_GZIP gzip REQUIRED)
mark_as_advanced(VOLK_PYTHON3 VOLK_GZIP)
function(volk_install_release_docs kind)
  install(CODE "
    set(VOLK_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
    set(VOLK_BINARY_DIR \"${PROJECT_BINARY_DIR}\")
    set(VOLK_PYTHON3 \"${VOLK_PYTHON3}\")
    set(VOLK_GZIP \"${VOLK_GZIP}\")
    set(VOLK_VERSION \"${PROJECT_VERSION}\")
    set(VOLK_PACKAGE_NAME \"${VOLK_PACKAGE_NAME}\")
    set(VOLK_MAINTAINER \"${VOLK_PACKAGE_MAINTAINER}\")
    set(VOLK_DOCS ${kind})
    include(\"${PROJECT_SOURCE_DIR}/cmake/InstallReleaseDocs.cmake\")
  ")
endfunction()

if(WIN32)
  install(TARGETS volk5pellor RUNTIME DESTINATION .)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data DESTINATION .)
  # README.txt for players: packaging/README.txt with the changelog and the licences list.
  volk_install_release_docs(WINDOWS)
  # The libraries are linked in statically, so their licences go along: scripts/build-windows.sh
  # keeps them in the prefix it built the libraries into. The copyright file beside them is
  # the Debian package's, word for word.
  if(VOLK_WIN_DEPS)
    install(DIRECTORY ${VOLK_WIN_DEPS}/licenses/ DESTINATION licenses)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION licenses
    RENAME copyright.txt)
  return()
endif()

set(VOLK_INSTALL_GAMESDIR games)
set(VOLK_INSTALL_EXEDIR lib/games/${VOLK_PACKAGE_NAME})
set(VOLK_INSTALL_DATADIR share/games/${VOLK_PACKAGE_NAME})

# The launcher finds the executable and the data relative to its own folder.
file(RELATIVE_PATH VOLK_LAUNCHER_TO_EXE /${VOLK_INSTALL_GAMESDIR} /${VOLK_INSTALL_EXEDIR})
file(RELATIVE_PATH VOLK_LAUNCHER_TO_DATA /${VOLK_INSTALL_GAMESDIR} /${VOLK_INSTALL_DATADIR})
configure_file(${PROJECT_SOURCE_DIR}/packaging/volk5pellor.sh.in
  ${PROJECT_BINARY_DIR}/packaging/volk5pellor @ONLY)

install(TARGETS volk5pellor RUNTIME DESTINATION ${VOLK_INSTALL_EXEDIR})
# A stripped install (cpack, cmake --install --strip) also drops the sections strip keeps that
# only say which compiler made the program (.comment, .note), as Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VOLK_INSTALL_EXEDIR}/volk5pellor\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
")
install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/volk5pellor DESTINATION ${VOLK_INSTALL_GAMESDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data DESTINATION ${VOLK_INSTALL_DATADIR})
# Debian's documentation of the package: the copyright file, the changelog (changelog.gz, the
# name for a native package) and the manual page in section 6, games.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/${VOLK_PACKAGE_NAME})
volk_install_release_docs(DEBIAN)
foreach(size 64 128)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/${size}x${size}/volk5pellor.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# NOTE: the menu entry names the launcher by its absolute path, and the prefix is only known
# at install time: `cmake --install --prefix` and CPack (prefix /usr under a staging DESTDIR)
# both pick theirs then. Written by hand, so it is added to the install manifest by hand.
install(CODE "
  set(VOLK_LAUNCHER_PATH \"\${CMAKE_INSTALL_PREFIX}/${VOLK_INSTALL_GAMESDIR}/volk5pellor\")
  set(volk_desktop \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/volk5pellor.desktop\")
  message(STATUS \"Installing: \${volk_desktop}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/packaging/volk5pellor.desktop.in\" \"\${volk_desktop}\"
    @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${volk_desktop}\")
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VOLK_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small real-time 3D game on a tiny planet")
# Lines of the long description; CPack indents them as the control file wants.
set(CPACK_PACKAGE_DESCRIPTION [[
One window shows a star backdrop, a disc of grass tiles and a walled yard -
a house, four corner enclosures with doors, rows of trees, wooden blocks and
floor tiles - on a small curved world: everything beyond the terrain radius
tips over a horizon. The arrow keys pan, orbit and zoom the camera, Space
picks which, F2 switches the projection and Escape pauses.
Needs OpenGL 3.0, or 2.1 with GLSL 1.20.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VOLK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps turns the libraries the executable links into versioned Depends.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# NOTE: SDL opens libGL.so.1 itself to make the GL context, so no link names it; libgl1 brings
# GLX and, through it, the Mesa drivers.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libgl1)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
