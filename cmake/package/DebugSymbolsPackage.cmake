# After CPack has made its packages (CPACK_POST_BUILD_SCRIPTS): the debug
# symbols package, as Debian's own dbgsym packages are. CPack splits the
# symbols out by build id and links the binaries to them, but lists its
# working paths in md5sums, leaves the .debug files executable and the
# package without its documentation; they are mended here, in place, before
# CPack copies the package out.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "-dbgsym_[^/]*\\.ddeb$")
    continue()
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)

  file(GLOB_RECURSE symbols "${tree}/usr/lib/debug/*.debug")
  foreach(file IN LISTS symbols)
    file(CHMOD "${file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
  # Its copyright and changelog are the program's.
  file(MAKE_DIRECTORY "${tree}/usr/share/doc")
  file(CREATE_LINK "${CPACK_PACKAGE_NAME}" "${tree}/usr/share/doc/${CPACK_PACKAGE_NAME}-dbgsym" SYMBOLIC)

  set(sums "")
  foreach(file IN LISTS symbols)
    file(MD5 "${file}" sum)
    file(RELATIVE_PATH name "${tree}" "${file}")
    string(APPEND sums "${sum}  ${name}\n")
  endforeach()
  file(WRITE "${tree}/DEBIAN/md5sums" "${sums}")

  file(REMOVE "${package}")
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build "${tree}" "${package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
