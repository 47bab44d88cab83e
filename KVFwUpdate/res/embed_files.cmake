# cmake -D FILES="a|b" -D OUTPUT=out.cpp -P embed_files.cmake
# Writes a source that holds every file's bytes under its file name (see embedded_files.h).
string(REPLACE "|" ";" FILES "${FILES}")
set(body "")
set(table "")
set(index 0)
foreach(path ${FILES})
  get_filename_component(name ${path} NAME)
  file(READ ${path} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char file${index}[] = {\n${bytes}\n};\n")
  string(APPEND table "        {\"${name}\", file${index}, sizeof(file${index})},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT} "// Generated from KVFwUpdate/res/artwork by embed_files.cmake; do not edit.\n"
  "#include \"res/embedded_files.h\"\n\nnamespace {\n${body}} // namespace\n\n"
  "const std::vector<res::EmbeddedFile>& res::EmbeddedFiles()\n{\n"
  "    static const std::vector<EmbeddedFile> files = {\n${table}    };\n    return files;\n}\n")
