# Run when installing, not when configuring: the prefix is known only then
# (`cmake --install --prefix DIR`, or /usr under CPack's staging DESTDIR).
# Fills the program's full path into the installed desktop entry's Exec,
# which KDE Plasma matches against the running binary before it lends its
# window list; and into our GNOME Shell extension, which answers that
# binary alone. Set by the caller: ORVO_BINDIR, ORVO_DESKTOP_ENTRY,
# ORVO_HELPER (as GNUInstallDirs gives them, relative to the prefix or
# absolute).

function(orvo_installed path out)
    if(IS_ABSOLUTE "${path}")
        set(${out} "${path}" PARENT_SCOPE)
    else()
        set(${out} "${CMAKE_INSTALL_PREFIX}/${path}" PARENT_SCOPE)
    endif()
endfunction()

# One argument of Exec: quoted where it holds a reserved character, then
# escaped as any string value of the file.
function(orvo_exec_argument text out)
    string(REPLACE "%" "%%" text "${text}")
    if(text MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
        string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" text "${text}")
        set(text "\"${text}\"")
    endif()
    string(REPLACE "\\" "\\\\" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

orvo_installed("${ORVO_BINDIR}/orvo97" program)
orvo_installed("${ORVO_DESKTOP_ENTRY}" entry)
set(entry "$ENV{DESTDIR}${entry}")
orvo_exec_argument("${program}" exec)
file(READ "${entry}" text)
# A folder handed over (a file manager's "Open With") follows it.
string(REGEX REPLACE "\nExec=[^\n]*" "\nExec=${exec} %f" text "${text}")
file(WRITE "${entry}" "${text}")
message(STATUS "Exec: ${program}")

# A JavaScript string in single quotes.
orvo_installed("${ORVO_HELPER}" helper)
set(helper "$ENV{DESTDIR}${helper}")
string(REPLACE "\\" "\\\\" quoted "${program}")
string(REPLACE "'" "\\'" quoted "${quoted}")
file(READ "${helper}" text)
string(REGEX MATCH "\nconst ProgramPath = '[^\n]*';" line "${text}")
string(REPLACE "${line}" "\nconst ProgramPath = '${quoted}';" text "${text}")
file(WRITE "${helper}" "${text}")
