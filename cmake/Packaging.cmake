# What `cmake --install` puts beside the program and the libraries (each library installs
# itself, its header and its pkg-config file): the desktop entry with its start script and
# icon, the manual page, the package documents. Then the Debian package (cpack -G DEB).
set(PKG_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(CLUB_DESKTOP_START ${CMAKE_INSTALL_FULL_LIBEXECDIR}/clubmgr/clubmgr-desktop)

configure_file(${PKG_DIR}/clubmgr-desktop.in ${CMAKE_BINARY_DIR}/packaging/clubmgr-desktop @ONLY)
configure_file(${PKG_DIR}/clubmgr.desktop.in ${CMAKE_BINARY_DIR}/packaging/clubmgr.desktop @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/clubmgr-desktop DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/clubmgr)
install(FILES ${CMAKE_BINARY_DIR}/packaging/clubmgr.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PKG_DIR}/clubmgr.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Debian wants the manual page and the change log compressed, without time stamps.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(CLUB_GZ_FILES)
foreach(pair "clubmgr.1;clubmgr.1.gz" "changelog;changelog.gz")
  list(GET pair 0 src)
  list(GET pair 1 dst)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${dst}
    COMMAND ${GZIP_PROGRAM} -9nc ${PKG_DIR}/${src} > ${CMAKE_BINARY_DIR}/packaging/${dst}
    DEPENDS ${PKG_DIR}/${src} VERBATIM)
  list(APPEND CLUB_GZ_FILES ${CMAKE_BINARY_DIR}/packaging/${dst})
endforeach()
add_custom_target(club_packaging_files ALL DEPENDS ${CLUB_GZ_FILES})
install(FILES ${CMAKE_BINARY_DIR}/packaging/clubmgr.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CLUB_PACKAGE clubmgr)
install(FILES ${PKG_DIR}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CLUB_PACKAGE})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${CLUB_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Volaro club system")
set(CPACK_PACKAGE_CONTACT "Volaro club system maintainers <maintainers@volaro.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "racing-pigeon club management with its device libraries")
set(CPACK_PACKAGE_DESCRIPTION
  "clubmgr keeps a racing-pigeon club's members, pigeons and electronic\n\
rings, its races and results, and drives the club's race clocks and ring\n\
reader over a serial port. The package holds the program and the shared\n\
device libraries (portlink, wirelink, racetimer, ringreader, trainclock,\n\
handscan) with their headers and pkg-config files.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://volaro.example/")
# The libraries the program links come from dpkg-shlibdeps; Qt's database drivers and
# screen plugins are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# The libraries are in the system's library folder: the linker cache is renewed through
# dpkg's ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PKG_DIR}/triggers)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql, fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
include(CPack)
