# Writes the phone page's files (web/phone) into a C++ table of bytes for net/page.h's routes.
# A table in torvik_netgate rather than Qt resources: the routes and their answers are read with
# no Qt at all, so the tests and the fuzzer see the very bytes the room sends, and nothing has to
# be registered (Q_INIT_RESOURCE) wherever the network's library ends up linked.
#
#   cmake -DDIR=web/phone -DOUT=phone_page.cpp [-DLIST=hash of the folder's list] -P page_files.cmake
#
# Only the folder's own files are served, by their exact names: letters, digits, ".", "_", "-",
# not starting with a dot, of a kind below. Anything else in the folder is left out with a note.

set(type_html "text/html; charset=utf-8")
set(type_css "text/css; charset=utf-8")
set(type_js "text/javascript; charset=utf-8")
set(type_mjs "text/javascript; charset=utf-8")
set(type_svg "image/svg+xml")
set(type_png "image/png")
set(type_json "application/json")
set(type_webmanifest "application/manifest+json")
set(type_txt "text/plain; charset=utf-8")
# What the room may queue to one connection is bounded (net/gate.h: MaxUnsentBytes, 1 MB); a file
# is kept well inside it with its head.
set(max_bytes 524288)

file(GLOB files LIST_DIRECTORIES false RELATIVE "${DIR}" "${DIR}/*")
list(SORT files)
set(arrays "")
set(rows "")
set(index_found FALSE)
set(n 0)
foreach(name IN LISTS files)
  if(NOT name MATCHES "^[A-Za-z0-9][A-Za-z0-9._-]*$")
    message(STATUS "phone page: ${name} left out (not a name the page is served by)")
    continue()
  endif()
  string(REGEX MATCH "[^.]+$" ext "${name}")
  string(TOLOWER "${ext}" ext)
  if(NOT DEFINED type_${ext} OR NOT name MATCHES "\\.")
    message(STATUS "phone page: ${name} left out (no Content-Type known for it)")
    continue()
  endif()
  set(type "${type_${ext}}")
  file(SIZE "${DIR}/${name}" size)
  if(size GREATER max_bytes)
    message(FATAL_ERROR "phone page: ${name} is ${size} bytes, more than the room sends a connection at once (${max_bytes})")
  endif()
  file(READ "${DIR}/${name}" hex HEX)
  file(SHA256 "${DIR}/${name}" hash)
  string(SUBSTRING "${hash}" 0 20 hash)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  # Sixteen bytes a line, for a readable file and a compiler that likes short lines.
  string(REPEAT "0x..," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " hex "${hex}")
  string(APPEND arrays "// ${name}\nconst unsigned char file${n}[] = {\n    ${hex}0};\n")
  string(APPEND rows "    {\"${name}\", \"${type}\", Bytes(file${n}, ${size}), \"\\\"${hash}\\\"\"},\n")
  if(name STREQUAL "index.html")
    set(index_found TRUE)
  endif()
  math(EXPR n "${n} + 1")
endforeach()
if(NOT index_found)
  message(FATAL_ERROR "phone page: no index.html in ${DIR}")
endif()

set(text "// Made by src/net/page_files.cmake from web/phone; not to be edited.
#include \"net/page.h\"

namespace torvik::net {
namespace {

std::string_view Bytes(const unsigned char* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

${arrays}
const PageFile files[] = {
${rows}};

}  // namespace

std::span<const PageFile> PageFiles() { return files; }

}  // namespace torvik::net
")
# Written only when it changes, so that an unchanged page compiles nothing again.
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
