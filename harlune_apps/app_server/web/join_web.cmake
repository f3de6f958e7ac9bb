# Joins the site script's and stylesheet's source files into the one text the server sends:
#   cmake -DKIND=js|css -DOUT=<file> -DPARTS=<file|file|...> -P join_web.cmake
# A script's first file (the shared core) stands at the top of one function scope; every later file sits in
# a block of its own inside it, so its own names stay its own and it shares only what the core declares.
# The output is rewritten only when it changes, so an unchanged join builds nothing again.
string(REPLACE "|" ";" PARTS "${PARTS}")
set(text "")
if(KIND STREQUAL "js")
    set(text "// The site's browser application: the website, the manager page and the staff sections.\n")
    string(APPEND text "(() => {\n'use strict';\n")
endif()
set(first TRUE)
foreach(part IN LISTS PARTS)
    file(READ "${part}" body)
    get_filename_component(name "${part}" NAME)
    if(KIND STREQUAL "js" AND NOT first)
        string(APPEND text "// ---- ${name}\n{\n${body}}\n")
    else()
        string(APPEND text "/* ---- ${name} */\n${body}")
    endif()
    set(first FALSE)
endforeach()
if(KIND STREQUAL "js")
    string(APPEND text "})();\n")
endif()
file(WRITE "${OUT}.new" "${text}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
