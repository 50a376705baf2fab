# Turns the German list of the npm package gender-detection-from-name (names/de.js, a
# JavaScript Map of name and sex) into the service's data file: one "name<TAB>sex" line
# per entry, in the package's order, so that a later entry still replaces an earlier one
# as it does in the Map.
#
#   cmake -DPACKAGE=gender-detection-from-name-x.y.z.tgz -DWORK_DIR=... -DOUTPUT=... -P this

set(minimum_entries 1000)

file(REMOVE_RECURSE "${WORK_DIR}")
file(ARCHIVE_EXTRACT INPUT "${PACKAGE}" DESTINATION "${WORK_DIR}" PATTERNS "package/names/de.js")
set(source "${WORK_DIR}/package/names/de.js")
if(NOT EXISTS "${source}")
    message(FATAL_ERROR "${PACKAGE} holds no names/de.js")
endif()

file(READ "${source}" content)
# Brackets would confuse CMake's list splitting; the entries keep their shape without them.
string(REPLACE "[" "<" content "${content}")
string(REPLACE "]" ">" content "${content}")
string(REPLACE ";" "," content "${content}")
string(REGEX MATCHALL "<'[^'\n\t]+',[ \t]*'(male|female)'>" entries "${content}")
set(table "")
set(count 0)
foreach(entry IN LISTS entries)
    string(REGEX MATCH "^<'([^']+)',[ \t]*'(male|female)'>$" matched "${entry}")
    string(APPEND table "${CMAKE_MATCH_1}\t${CMAKE_MATCH_2}\n")
    math(EXPR count "${count} + 1")
endforeach()
if(count LESS minimum_entries)
    message(FATAL_ERROR
        "${source} yielded ${count} names; expected a Map of at least ${minimum_entries} "
        "entries ['name', 'male'|'female']. Has the package changed its format?")
endif()

file(WRITE "${OUTPUT}.tmp" "${table}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
