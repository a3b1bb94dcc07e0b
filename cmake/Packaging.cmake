# The Debian package (./run package): the program and orvandile-report in
# /usr/bin, the privileged helper and the agent module in the private folder
# /usr/lib/<multiarch>/orvandile, the data files, the desktop entry, its
# metainfo, the icons and the manual pages; the binaries stripped, their
# symbols in orvandile-dbgsym. The testbed's programs have no install rules,
# so they stay out.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvandile)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvandile")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "AOL session over the cable modem: routes, traffic, quotas")
# One text after the summary, wrapped under 80 columns, paragraphs apart.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Orvandile starts the AOL client, types the stored password and follows\n"
  "the session from AOL's windows. While a session runs over the cable, it\n"
  "moves the default route to AOL's virtual adapter and gives it back at the\n"
  "end.\n"
  ".\n"
  "It shows the line's traffic in LCD-style displays and rolling graphs,\n"
  "keeps the line alive with pings and TIME exchanges that also set the\n"
  "clock, and counts each day's traffic against the subscriber's plan,\n"
  "beside the ISP's own figures. Its user interface is in French.\n"
  ".\n"
  "The powers it needs (routes, pings, the clock) belong to a small helper\n"
  "program alone, which only the members of the group orvandile may run;\n"
  "the program itself runs without any.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvandile developers <support@kovra.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.kovra.com/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The shared libraries' packages come from dpkg-shlibdeps; addgroup (the
# helper's group) and setcap are the postinst's, xdg-open opens the help
# page, the makers' site and the links, which no library shows.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser, libcap2-bin, xdg-utils")
# Without qt6-translations-l10n Qt's own texts (the folder browser, an edit's
# menu) stay English; wine runs a Windows AOL client, which the program drives
# through its Win32 bridge.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, wine")
# Stripped binaries, their debug symbols in orvandile-dbgsym by build id
# (/usr/lib/debug/.build-id/), as Debian ships its own: CPack splits them
# from the unstripped files it installs, and the post-build script makes
# the symbols' package what Debian's are.
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package/DebugSymbolsPackage.cmake)
configure_file(${CMAKE_CURRENT_LIST_DIR}/package/postinst.in ${CMAKE_BINARY_DIR}/package-control/postinst @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/package-control/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The copyright and the changelog where Debian keeps them.
find_program(GZIP gzip REQUIRED)
set(changelog ${CMAKE_BINARY_DIR}/package-doc/changelog.gz)
add_custom_command(OUTPUT ${changelog}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package-doc
                   COMMAND ${GZIP} -9nc ${CMAKE_CURRENT_LIST_DIR}/package/changelog > ${changelog}
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/package/changelog)
add_custom_target(orv_package_changelog ALL DEPENDS ${changelog})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/package/copyright ${changelog} DESTINATION share/doc/orvandile)
include(CPack)
