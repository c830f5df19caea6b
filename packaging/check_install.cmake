# Installs the build into PREFIX and checks that every file lies where the programs, the desktop
# and the file managers look for it. Run by ctest with -DBUILD_DIR, -DPREFIX, -DBINDIR, -DDATADIR.

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
  ${BINDIR}/Mozaret ${BINDIR}/mozaret-pack ${BINDIR}/mozaret-sample
  ${DATADIR}/mozaret/Mozaret.hlp
  ${DATADIR}/mozaret/TestChara.Gat ${DATADIR}/mozaret/TestChara.Bmp
  ${DATADIR}/mozaret/TestChara.Msk ${DATADIR}/mozaret/TestChara.Dsp
  ${DATADIR}/mozaret/TestBack.Gat ${DATADIR}/mozaret/TestBack.Bmp
  ${DATADIR}/applications/mozaret.desktop
  ${DATADIR}/icons/hicolor/256x256/apps/mozaret.png
  ${DATADIR}/mime/packages/mozaret-catalogue.xml)
foreach(file ${expected})
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
foreach(program Mozaret mozaret-pack mozaret-sample)
  execute_process(COMMAND test -x ${PREFIX}/${BINDIR}/${program} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "not executable: ${program}")
  endif()
endforeach()

# The entry starts the installed program with the file opened, under the icon installed.
file(READ ${PREFIX}/${DATADIR}/applications/mozaret.desktop entry)
foreach(line "Exec=Mozaret %f" "Icon=mozaret" "MimeType=application/x-mozaret-catalogue;")
  string(FIND "${entry}" "\n${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks \"${line}\"")
  endif()
endforeach()

# The file type as the shared MIME database takes it in: a glob in any letter case.
find_program(UPDATE_MIME_DATABASE update-mime-database)
if(UPDATE_MIME_DATABASE)
  execute_process(COMMAND ${UPDATE_MIME_DATABASE} ${PREFIX}/${DATADIR}/mime RESULT_VARIABLE result)
  file(STRINGS ${PREFIX}/${DATADIR}/mime/globs2 globs REGEX "x-mozaret-catalogue")
  if(NOT result EQUAL 0 OR NOT globs MATCHES "application/x-mozaret-catalogue:\\*\\.gat")
    message(FATAL_ERROR "the catalogue type is not in the MIME database: ${result} ${globs}")
  endif()
  if(globs MATCHES ":cs")
    message(FATAL_ERROR "the catalogue glob is case-sensitive: ${globs}")
  endif()
endif()
