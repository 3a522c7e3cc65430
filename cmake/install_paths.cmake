# Writes OUTPUT: SOURCE with the package's paths of the programs (/usr/bin/)
# and of the documentation (/usr/share/doc/bbs-utilities, also as a manual
# page writes it, with \-) replaced by this build's, BINDIR and DOCDIR.
#   cmake -DSOURCE=... -DOUTPUT=... -DBINDIR=... -DDOCDIR=... -P install_paths.cmake
file(READ "${SOURCE}" text)
string(REPLACE "/usr/bin/" "${BINDIR}/" text "${text}")
string(REPLACE "/usr/share/doc/bbs-utilities" "${DOCDIR}" text "${text}")
string(REPLACE "-" "\\-" escaped_docdir "${DOCDIR}")
string(REPLACE "/usr/share/doc/bbs\\-utilities" "${escaped_docdir}" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
