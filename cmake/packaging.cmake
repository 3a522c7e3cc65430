# What `cmake --install` puts beside the programs, and the Debian package of
# it all (cmake --workflow --preset package).

# The manual pages and examples as committed name the package's paths
# (/usr/bin, /usr/share/doc/bbs-utilities); the installed copies name the
# paths of the prefix this build was configured with.
set(installed_dir ${CMAKE_BINARY_DIR}/installed)
set(install_paths_script ${PROJECT_SOURCE_DIR}/cmake/install_paths.cmake)

# Installs the copy of `source` (relative to the project) in `destination`,
# compressed as Debian keeps manual pages and change logs when COMPRESSED.
function(install_copy source destination)
  set(options COMPRESSED)
  cmake_parse_arguments(PARSE_ARGV 2 arg "${options}" "" "")
  set(input ${PROJECT_SOURCE_DIR}/${source})
  set(copy ${installed_dir}/${source})
  set(commands COMMAND ${CMAKE_COMMAND} -DSOURCE=${input} -DOUTPUT=${copy}
      -DBINDIR=${CMAKE_INSTALL_FULL_BINDIR} -DDOCDIR=${CMAKE_INSTALL_FULL_DOCDIR}
      -P ${install_paths_script})
  set(output ${copy})
  if(arg_COMPRESSED)
    set(output ${copy}.gz)
    list(APPEND commands COMMAND gzip -9 -n -f ${copy})
  endif()
  add_custom_command(OUTPUT ${output} ${commands}
    DEPENDS ${input} ${install_paths_script} VERBATIM)
  string(MAKE_C_IDENTIFIER ${source} name)
  add_custom_target(install_copy_${name} ALL DEPENDS ${output})
  install(FILES ${output} DESTINATION ${destination})
endfunction()

if(WIN32)
  # The Windows .zip unpacks into a folder named after the package and its
  # version: the programs at its top (the preset sets the program folder to
  # "."), the manual pages as plain text (tov.txt ...: ASCII, CR LF, the
  # Windows ways of the pages, by cmake/manual-text), the README, the licence,
  # the sample table in examples, and the sample board ready to run in
  # sample-board, with the batch file for a scheduled task.
  foreach(page tov/tov.1 morvane/morvane.1 examples/userfile.1)
    get_filename_component(name ${page} NAME_WE)
    set(text ${installed_dir}/${name}.txt)
    add_custom_command(OUTPUT ${text}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${installed_dir}
      COMMAND ${PROJECT_SOURCE_DIR}/cmake/manual-text ${PROJECT_SOURCE_DIR}/${page} ${text}
      DEPENDS ${PROJECT_SOURCE_DIR}/${page} ${PROJECT_SOURCE_DIR}/cmake/manual-text VERBATIM)
    add_custom_target(manual_text_${name} ALL DEPENDS ${text})
    install(FILES ${text} DESTINATION .)
  endforeach()
  install(FILES README.md DESTINATION .)
  install(FILES LICENSE DESTINATION . RENAME LICENCE.txt)
  install(FILES examples/sample-board.txt DESTINATION examples)
  set(board ${CMAKE_BINARY_DIR}/demo)
  configure_file(examples/windows/nightly.bat ${installed_dir}/nightly.bat
    NEWLINE_STYLE CRLF @ONLY)
  install(FILES ${board}/USERS ${board}/tov.prm ${board}/morvane.prm ${installed_dir}/nightly.bat
    DESTINATION sample-board)
  set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-windows-x64)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()

foreach(page tov/tov.1 morvane/morvane.1 examples/userfile.1)
  install_copy(${page} ${CMAKE_INSTALL_MANDIR}/man1 COMPRESSED)
endforeach()

set(doc_dir ${CMAKE_INSTALL_DOCDIR})
install_copy(changelog ${doc_dir} COMPRESSED)
install(FILES README.md DESTINATION ${doc_dir})
install(FILES LICENSE DESTINATION ${doc_dir} RENAME copyright)
install(FILES examples/sample-board.txt DESTINATION ${doc_dir}/examples)
install_copy(examples/crontab ${doc_dir}/examples)
install_copy(examples/logrotate ${doc_dir}/examples)
foreach(unit tov.service tov.timer morvane.service morvane.timer bbs.conf)
  install_copy(examples/systemd/${unit} ${doc_dir}/examples/systemd)
endforeach()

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
