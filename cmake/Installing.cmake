# Installing: what cmake --install puts beside the programs: the manual pages, the AppStream
# metainfo and the package's copyright and changelog (the programs, the manual, the desktop file
# and the icons are installed by their own folders).

# The author's home page, shown by the program and named in the metainfo.
set(QM_HOMEPAGE "https://quillmesh.example.org/")
# The Debian revision of this version's package.
set(QM_DEB_RELEASE 1)
set(QM_DEB_VERSION ${PROJECT_VERSION}-${QM_DEB_RELEASE})

set(QM_METAINFO ${QM_GENERATED_DIR}/org.example.Quillmesh.metainfo.xml)
configure_file(data/org.example.Quillmesh.metainfo.xml.in ${QM_METAINFO} @ONLY)
configure_file(data/changelog.Debian ${QM_GENERATED_DIR}/changelog.Debian @ONLY)

# Manual pages and the changelog are installed compressed, as Debian's policy asks; -n leaves
# the time and name out, so the same text always gives the same bytes.
find_program(GZIP gzip REQUIRED)
set(QM_COMPRESSED)
foreach(source docs/quillmesh-cli.1 docs/quillmesh.1 ${QM_GENERATED_DIR}/changelog.Debian)
  get_filename_component(name ${source} NAME)
  get_filename_component(source ${source} ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
  set(out ${QM_GENERATED_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND sh -c "${GZIP} -9n -c \"$1\" > \"$2\"" sh ${source} ${out}
    DEPENDS ${source} VERBATIM)
  list(APPEND QM_COMPRESSED ${out})
endforeach()
add_custom_target(quillmesh-compressed-docs ALL DEPENDS ${QM_COMPRESSED})

install(FILES ${QM_GENERATED_DIR}/quillmesh-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(QUILLMESH_BUILD_GUI)
  install(FILES ${QM_GENERATED_DIR}/quillmesh.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
# The project file format and its schema, for people and programs that read the files.
install(FILES docs/project-format.md docs/qmalign.rng DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES data/copyright ${QM_GENERATED_DIR}/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
