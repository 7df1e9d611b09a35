# Writes a C++ source that holds the text of each SQL file of db/, so that the programs
# apply the very files of the repository wherever they run.
# Arguments: -DSOURCE_DIR=<db folder> -DOUTPUT=<file.cpp> -DFILES=<a.sql|b.sql>
string(REPLACE "|" ";" FILES "${FILES}")
set(out "// Generated from the SQL files of db/ by EmbedSql.cmake; edit the SQL files instead.\n")
string(APPEND out "#include \"DbScripts.h\"\n\nnamespace rendo {\n\n")
string(APPEND out "const char* EmbeddedDbScript(std::string_view name)\n{\n")
foreach(f IN LISTS FILES)
  file(READ "${SOURCE_DIR}/${f}" text)
  string(FIND "${text}" ")rendosql\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${f} contains the raw-string delimiter")
  endif()
  string(APPEND out "  if (name == \"${f}\")\n    return R\"rendosql(${text})rendosql\";\n")
endforeach()
string(APPEND out "  return nullptr;\n}\n\n}  // namespace rendo\n")
file(WRITE "${OUTPUT}.tmp" "${out}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
