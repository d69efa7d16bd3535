# Packaging: `cpack -G DEB` builds a Debian package of what cmake --install puts in place.
# Its library dependencies come from dpkg-shlibdeps; the packages the program needs at run
# time without linking to them are named here.  Build it with CMAKE_INSTALL_PREFIX=/usr.

set(CPACK_PACKAGE_NAME quillmesh)
set(CPACK_PACKAGE_VENDOR "The Quillmesh developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sentence-aligned parallel texts from a text and its translation")
set(CPACK_PACKAGE_HOMEPAGE_URL ${QM_HOMEPAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PACKAGE_RELEASE ${QM_DEB_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
  "Quillmesh maintainers <maintainers@users.noreply.c-seed-19744453.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The synopsis line is CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is the long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Quillmesh divides a text and its translation into one sentence a line,
helps line the two sentence lists up by hand or proposes the alignment
itself, and writes the pairs as a vertical or horizontal parallel text or
as a TMX 1.1 translation memory, in Shift_JIS, EUC-JP, ISO-2022-JP, UTF-8
or UTF-16.
.
The package holds the Qt window quillmesh, the command quillmesh-cli for
scripts, and the manual.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window draws Japanese text with Noto Sans CJK, takes its tool-bar pictures from the
# Adwaita icon theme and needs Qt's platform plugins; the aligner reads EDICT when it is there.
if(QUILLMESH_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, adwaita-icon-theme, qt6-qpa-plugins")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "edict, dict-freedict-eng-fra, dict-freedict-eng-deu, dict-freedict-eng-rus, dict-freedict-eng-spa")

include(CPack)
