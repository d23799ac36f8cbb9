# The board kit that vornel --init writes and packages install under
# share/vornel: every file of examples/ that these patterns match, as it
# stands there, then the nightly script of the platform. A new kind of
# template or frame file is a pattern here and nothing else.
set(VORNEL_KIT_PATTERNS
  GRAVU*.ANS GRAVU*.AVT GRAVH*.ANS GRAVH*.AVT GRAVY*.ANS GRAVY*.AVT
  ascii.hdr ascii.ftr hist.hdr hist.ftr year.hdr year.ftr)

set(VORNEL_KIT_FILES)
foreach(pattern ${VORNEL_KIT_PATTERNS})
  file(GLOB matched CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/${pattern})
  list(SORT matched)
  list(APPEND VORNEL_KIT_FILES ${matched})
endforeach()

# Windows gets the batch file; elsewhere a README with the crontab lines,
# which call the program where this build installs it.
set(VORNEL_BINDIR ${CMAKE_INSTALL_FULL_BINDIR})
if(WIN32)
  list(APPEND VORNEL_KIT_FILES ${CMAKE_SOURCE_DIR}/examples/kit/NIGHTLY.BAT)
else()
  configure_file(${CMAKE_SOURCE_DIR}/examples/kit/README.in ${CMAKE_BINARY_DIR}/kit/README @ONLY)
  list(APPEND VORNEL_KIT_FILES ${CMAKE_BINARY_DIR}/kit/README)
endif()

# Where the program is installed, for the help's crontab line.
configure_file(${CMAKE_SOURCE_DIR}/src/app/install_paths.cpp.in
  ${CMAKE_BINARY_DIR}/generated/install_paths.cpp @ONLY)

# The manual, its crontab lines calling the program where it is installed.
file(READ ${CMAKE_SOURCE_DIR}/doc/vornel.1 vornel_manual)
string(REPLACE "/usr/local/bin/vornel" "${VORNEL_BINDIR}/vornel" vornel_manual "${vornel_manual}")
string(REPLACE "/usr/local/share/vornel" "${CMAKE_INSTALL_FULL_DATADIR}/vornel" vornel_manual
  "${vornel_manual}")
file(WRITE ${CMAKE_BINARY_DIR}/vornel.1.new "${vornel_manual}")
configure_file(${CMAKE_BINARY_DIR}/vornel.1.new ${CMAKE_BINARY_DIR}/vornel.1 COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/doc/vornel.1)

# The files built into the program, byte for byte (cmake/embed_kit.cmake).
set(VORNEL_KIT_SOURCE ${CMAKE_BINARY_DIR}/generated/kit_files.cpp)
string(REPLACE ";" "|" vornel_kit_joined "${VORNEL_KIT_FILES}")
add_custom_command(OUTPUT ${VORNEL_KIT_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${VORNEL_KIT_SOURCE} "-DFILES=${vornel_kit_joined}"
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_kit.cmake
  DEPENDS ${VORNEL_KIT_FILES} ${CMAKE_SOURCE_DIR}/cmake/embed_kit.cmake
  COMMENT "Building the board kit into the program"
  VERBATIM)
