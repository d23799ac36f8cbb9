# Writes OUTPUT, the C++ source of kitFiles() (src/app/kit_files.h): each of
# FILES (paths joined by "|") under its own name, its bytes as they are.
#   cmake -DOUTPUT=kit_files.cpp -DFILES=a|b -P cmake/embed_kit.cmake
string(REPLACE "|" ";" files "${FILES}")
set(entries "")
foreach(path ${files})
  get_filename_component(name ${path} NAME)
  file(READ ${path} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  # 32 bytes to a line of adjacent literals, each byte a hex escape.
  set(literal "")
  set(at 0)
  while(at LESS digits)
    string(SUBSTRING "${hex}" ${at} 64 chunk)
    string(REGEX REPLACE "(..)" "\\\\x\\1" chunk "${chunk}")
    string(APPEND literal "\n      \"${chunk}\"")
    math(EXPR at "${at} + 64")
  endwhile()
  if(literal STREQUAL "")
    set(literal "\"\"")
  endif()
  string(APPEND entries "    {\"${name}\", std::string_view(${literal},\n      ${size})},\n")
endforeach()
file(WRITE ${OUTPUT}.new "// Made by cmake/embed_kit.cmake from the board kit's files; not edited.
#include \"app/kit_files.h\"

namespace vornel {

namespace {
constexpr KitFile files[] = {
${entries}};
}  // namespace

std::span<const KitFile> kitFiles() { return files; }

}  // namespace vornel
")
# Rewritten only when it changed, so that nothing else is rebuilt.
configure_file(${OUTPUT}.new ${OUTPUT} COPYONLY)
file(REMOVE ${OUTPUT}.new)
