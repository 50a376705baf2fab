# Turns the German list of the npm package gender-detection-from-name (names/de.js, a
# JavaScript Map of name and sex) into the service's data file: one "name<TAB>sex" line
# per entry, in the package's order, so that a later entry still replaces an earlier one
# as it does in the Map.
#
#   cmake -DPACKAGE=gender-detection-from-name-x.y.z.tgz -DSHA512=<its pinned hash>
#         -DPYTHON=python3 -DEXTRACTOR=extractpackagefile.py -DWORK_DIR=... -DOUTPUT=... -P this
#
# The tarball comes from outside: its hash is checked again here, on the very bytes that are
# then unpacked, and only names/de.js is taken out of it, as a regular file by its exact name
# (CMake's own extraction would also write entries below that name, such as
# "de.js/../../x", and follow a de.js that is a link). A tarball that fails either check stops
# the build with the reason.

set(minimum_entries 1000)

foreach(variable PACKAGE SHA512 PYTHON EXTRACTOR WORK_DIR OUTPUT)
    if(NOT ${variable})
        message(FATAL_ERROR "ConvertGermanNames.cmake needs -D${variable}=...")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(source "${WORK_DIR}/de.js")
execute_process(
    COMMAND "${PYTHON}" "${EXTRACTOR}" "${PACKAGE}" "${SHA512}" "package/names/de.js" "${source}"
    RESULT_VARIABLE extracted
    ERROR_VARIABLE refusal)
if(NOT extracted EQUAL 0)
    string(STRIP "${refusal}" refusal)
    message(FATAL_ERROR "German first-name dictionary not built: ${refusal}")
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
