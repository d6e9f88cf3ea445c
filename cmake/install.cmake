# What `cmake --install` (and with it the Debian package) puts in place: the
# user programs in bin/, their manual pages rendered by scdoc, the licence,
# the changelog and the README under share/doc/orq-utilities/.

set(ORQ_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/orq-utilities)

# orq_manual_pages(page ...): renders man/<page>.scd (page = name.section)
# into <build>/man/<page>.gz at build time and installs it. Without scdoc
# the pages are left out with a message; the rest of the build goes on.
function(orq_manual_pages)
  find_program(ORQ_SCDOC scdoc)
  if(NOT ORQ_SCDOC)
    message(STATUS "scdoc not found: the manual pages are not built (install scdoc for them)")
    return()
  endif()
  set(outputs)
  foreach(page ${ARGN})
    set(source ${CMAKE_SOURCE_DIR}/man/${page}.scd)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${source} is missing: every user program has a manual page")
    endif()
    string(REGEX MATCH "[0-9]$" section ${page})
    set(output ${CMAKE_BINARY_DIR}/man/${page}.gz)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DSCDOC=${ORQ_SCDOC} -DSOURCE=${source} -DOUTPUT=${output}
              -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/render_manual_page.cmake
      DEPENDS ${source} ${CMAKE_SOURCE_DIR}/cmake/render_manual_page.cmake
      COMMENT "Rendering the manual page ${page}")
    install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
    list(APPEND outputs ${output})
  endforeach()
  add_custom_target(orq_manual_pages ALL DEPENDS ${outputs})
endfunction()

# orq_user_programs(name status name status ...): the programs a user gets.
# Each is installed with its manual page; <build>/user_programs.txt lists
# them as "name status" lines (status: the exit status with no argument)
# for the tests of the front door and for scripts/check-package.
function(orq_user_programs)
  set(rest ${ARGN})
  set(names)
  set(listing "")
  while(rest)
    list(POP_FRONT rest name status)
    list(APPEND names ${name})
    string(APPEND listing "${name} ${status}\n")
  endwhile()
  install(TARGETS ${names} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/user_programs.txt CONTENT "${listing}" @ONLY)
  set(pages)
  foreach(name ${names})
    list(APPEND pages ${name}.1)
  endforeach()
  # The textbase and object files, for users.
  list(APPEND pages orq-files.5)
  orq_manual_pages(${pages})
  if(TARGET orq_cli_tests)
    add_dependencies(orq_cli_tests ${names})
  endif()
endfunction()

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${ORQ_DOC_DIR})
# The longer documents the README points to.
install(FILES ${CMAKE_SOURCE_DIR}/docs/decisions.md ${CMAKE_SOURCE_DIR}/docs/front-door.md
        ${CMAKE_SOURCE_DIR}/docs/development.md ${CMAKE_SOURCE_DIR}/docs/benchmarks.md
        DESTINATION ${ORQ_DOC_DIR}/docs)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${ORQ_DOC_DIR} RENAME copyright)
