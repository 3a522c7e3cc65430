# What `cmake --install` puts beside the programs, and the Debian package of
# it all (cmake --workflow --preset package).

# Manual pages and the change log go in compressed, as Debian keeps them.
function(install_compressed source destination)
  get_filename_component(name ${source} NAME)
  set(compressed ${CMAKE_BINARY_DIR}/compressed/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/compressed
    COMMAND gzip -9 -n -c ${source} > ${compressed}
    DEPENDS ${source} VERBATIM)
  add_custom_target(compress_${name} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${destination})
endfunction()

foreach(page tov/tov.1 morvane/morvane.1 examples/userfile.1)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${page})
    install_compressed(${PROJECT_SOURCE_DIR}/${page} ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

set(doc_dir ${CMAKE_INSTALL_DOCDIR})
install_compressed(${PROJECT_SOURCE_DIR}/changelog ${doc_dir})
install(FILES README.md DESTINATION ${doc_dir})
install(FILES LICENSE DESTINATION ${doc_dir} RENAME copyright)
install(FILES examples/sample-board.txt examples/crontab DESTINATION ${doc_dir}/examples)
install(DIRECTORY examples/systemd/ DESTINATION ${doc_dir}/examples/systemd
        FILES_MATCHING PATTERN "*.service" PATTERN "*.timer")

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "bbs-utilities developers <bbs-utilities@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bulletin board user directory and city update utilities")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "tov writes the directory bulletin of a bulletin board system from its user
file; morvane applies a batch of city corrections to the user file;
userfile builds, lists and checks user files.")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
