# SPDX-License-Identifier: MIT
# Run by cpack on the package's tree before it is packed: the programs lose the sections a
# stripped Debian program does not carry (.comment, .note), as dh_strip removes them.
file(GLOB programs ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/${CPACK_BAIZE_PROGRAMS_DIR}/*)
if(NOT programs)
  message(FATAL_ERROR "strip.cmake: no programs in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_BAIZE_STRIP} --remove-section=.comment --remove-section=.note
                          ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
