# Our GNOME Shell extension that tells the installed program the session's
# windows, made from one source in the flavour of the GNOME Shell it is for:
# a script for 43 and 44, an ES module from 45 on. The build tree holds it
# as installed, naming the build's program, so a build can be tried with
# XDG_DATA_DIRS=build/share; installing names the installed program.

set(ORVO_HELPER_UUID windows@orvo97.orvo.org)
set(ORVO_GNOME_SHELL "" CACHE STRING
    "Major version of the GNOME Shell the helper is made for (default: the installed one, else the system's)")
if(NOT ORVO_GNOME_SHELL)
    find_program(GNOME_SHELL_PROGRAM gnome-shell)
    if(GNOME_SHELL_PROGRAM)
        execute_process(COMMAND ${GNOME_SHELL_PROGRAM} --version OUTPUT_VARIABLE shell_version
                        ERROR_QUIET RESULT_VARIABLE shell_failed)
        if(NOT shell_failed AND shell_version MATCHES "GNOME Shell ([0-9]+)")
            set(ORVO_GNOME_SHELL ${CMAKE_MATCH_1})
        endif()
    endif()
endif()
if(NOT ORVO_GNOME_SHELL)
    # Releases whose GNOME Shell predates ES modules; all later ones have them.
    file(STRINGS /etc/os-release codename REGEX "^VERSION_CODENAME=")
    if(codename MATCHES "=(bookworm|jammy)$")
        set(ORVO_GNOME_SHELL 43)
    else()
        set(ORVO_GNOME_SHELL 48)
    endif()
endif()
if(ORVO_GNOME_SHELL LESS 45)
    set(flavour imports)
else()
    set(flavour modules)
endif()
# GNOME Shell starts an extension only on a major it declares: by default
# the one it is made for, never a guess of another.
set(ORVO_GNOME_SHELL_VERSIONS "${ORVO_GNOME_SHELL}" CACHE STRING "The GNOME Shell majors the helper declares")
message(STATUS "GNOME Shell helper: for GNOME Shell ${ORVO_GNOME_SHELL} (${flavour}), declares ${ORVO_GNOME_SHELL_VERSIONS}")

set(helper_sources ${PROJECT_SOURCE_DIR}/resources/gnome-shell)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${helper_sources}/helper.js ${helper_sources}/${flavour}.js ${helper_sources}/metadata.json.in)
set(ORVO_HELPER_DIR ${CMAKE_BINARY_DIR}/share/gnome-shell/extensions/${ORVO_HELPER_UUID})
file(READ ${helper_sources}/helper.js helper)
file(READ ${helper_sources}/${flavour}.js extension)
string(REPLACE "// @HELPER@\n" "${helper}" extension "${extension}")
string(REPLACE "\\" "\\\\" program "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/orvo97")
string(REPLACE "'" "\\'" program "${program}")
string(REPLACE "@ORVO_PROGRAM@" "${program}" extension "${extension}")
file(WRITE ${ORVO_HELPER_DIR}/extension.js.new "${extension}")
file(COPY_FILE ${ORVO_HELPER_DIR}/extension.js.new ${ORVO_HELPER_DIR}/extension.js ONLY_IF_DIFFERENT)
file(REMOVE ${ORVO_HELPER_DIR}/extension.js.new)
list(TRANSFORM ORVO_GNOME_SHELL_VERSIONS PREPEND "\"" OUTPUT_VARIABLE quoted)
list(TRANSFORM quoted APPEND "\"")
string(JOIN ", " ORVO_GNOME_SHELL_VERSIONS_JSON ${quoted})
set(ORVO_GNOME_SHELL_VERSIONS_LIST "${ORVO_GNOME_SHELL_VERSIONS_JSON}")
configure_file(${helper_sources}/metadata.json.in ${ORVO_HELPER_DIR}/metadata.json @ONLY)

install(FILES ${ORVO_HELPER_DIR}/extension.js ${ORVO_HELPER_DIR}/metadata.json
        DESTINATION ${CMAKE_INSTALL_DATADIR}/gnome-shell/extensions/${ORVO_HELPER_UUID})
