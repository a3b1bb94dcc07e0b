# The Debian package (./run package): the program, its agent module beside it,
# the data files, the desktop entry and the icon. The testbed's programs have
# no install rules, so they stay out.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvandile)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvandile")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "AOL session over the cable modem: routes, traffic, quotas")
set(CPACK_PACKAGE_DESCRIPTION
    "Starts the AOL client, types the stored password, follows the session from AOL's windows, "
    "moves the default route to AOL's adapter and back, shows the line's traffic, keeps the line "
    "alive and counts the daily traffic against the subscriber's plan.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvandile developers <support@kovra.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The shared libraries' packages come from dpkg-shlibdeps; setcap is the postinst's.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcap2-bin")
# Without them Qt's own texts (the folder browser, an edit's menu) stay English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/package/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
