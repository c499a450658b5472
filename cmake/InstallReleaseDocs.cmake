# Runs at install time (cmake --install, cpack), from an install(CODE) rule of
# cmake/Packaging.cmake: writes the texts that scripts/release_docs.py makes from
# CHANGELOG.md, packaging/copyright and packaging/volk5pellor.6 into the installed tree, and
# adds each file to the install manifest.
#
# Set by the rule: VOLK_SOURCE_DIR, VOLK_BINARY_DIR, VOLK_PYTHON3, VOLK_GZIP, VOLK_VERSION,
# VOLK_PACKAGE_NAME, VOLK_MAINTAINER, and VOLK_DOCS: DEBIAN (the changelog and the manual
# page, gzip -9n as Debian wants them) or WINDOWS (README.txt for players).

set(volk_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(volk_work "${VOLK_BINARY_DIR}/packaging")
file(MAKE_DIRECTORY "${volk_work}")

# release_docs.py <arguments> -o <work file>; the work file is then installed as <destination>,
# compressed when <compress> is GZIP.
macro(volk_release_doc destination compress)
  get_filename_component(volk_name "${destination}" NAME)
  set(volk_made "${volk_work}/${volk_name}.made")
  execute_process(
    COMMAND "${VOLK_PYTHON3}" "${VOLK_SOURCE_DIR}/scripts/release_docs.py" ${ARGN} -o "${volk_made}"
    RESULT_VARIABLE volk_failed)
  if(volk_failed)
    message(FATAL_ERROR "scripts/release_docs.py could not make ${volk_name} (see above)")
  endif()
  get_filename_component(volk_folder "${volk_root}/${destination}" DIRECTORY)
  file(MAKE_DIRECTORY "${volk_folder}")
  message(STATUS "Installing: ${volk_root}/${destination}")
  if("${compress}" STREQUAL "GZIP")
    # NOTE: -n leaves the name and time out of the header, so the same text gives the same
    # bytes; -9 is what lintian asks of changelogs.
    execute_process(COMMAND "${VOLK_GZIP}" -9n -c "${volk_made}"
      OUTPUT_FILE "${volk_root}/${destination}" RESULT_VARIABLE volk_failed)
    if(volk_failed)
      message(FATAL_ERROR "gzip could not compress ${volk_made}")
    endif()
  else()
    file(COPY_FILE "${volk_made}" "${volk_root}/${destination}")
  endif()
  file(CHMOD "${volk_root}/${destination}"
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${volk_root}/${destination}")
endmacro()

if(VOLK_DOCS STREQUAL "DEBIAN")
  volk_release_doc("share/doc/${VOLK_PACKAGE_NAME}/changelog.gz" GZIP
    changelog --debian --version "${VOLK_VERSION}" --package "${VOLK_PACKAGE_NAME}"
    --maintainer "${VOLK_MAINTAINER}" "${VOLK_SOURCE_DIR}/CHANGELOG.md")
  volk_release_doc("share/man/man6/${VOLK_PACKAGE_NAME}.6.gz" GZIP
    manpage --version "${VOLK_VERSION}" --changelog "${VOLK_SOURCE_DIR}/CHANGELOG.md"
    "${VOLK_SOURCE_DIR}/packaging/${VOLK_PACKAGE_NAME}.6")
elseif(VOLK_DOCS STREQUAL "WINDOWS")
  volk_release_doc("README.txt" COPY
    readme --version "${VOLK_VERSION}" --changelog "${VOLK_SOURCE_DIR}/CHANGELOG.md"
    --copyright "${VOLK_SOURCE_DIR}/packaging/copyright" "${VOLK_SOURCE_DIR}/packaging/README.txt")
else()
  message(FATAL_ERROR
    "InstallReleaseDocs.cmake: VOLK_DOCS is DEBIAN or WINDOWS, not '${VOLK_DOCS}'")
endif()
