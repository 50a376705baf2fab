# Writes the two first-name tables as C++ arrays, in file order (the rank is the position).
# Stops when a list is missing, malformed, holds a name twice or does not hold the expected
# number of names, so that a wrong list never becomes a table that merely looks right.
#
#   cmake -DMALE_LIST=... -DFEMALE_LIST=... -DMALE_COUNT=n -DFEMALE_COUNT=n -DOUTPUT=... -P this

function(read_first_names list_file expected_count out_var)
    if(NOT EXISTS "${list_file}")
        message(FATAL_ERROR "First-name list not found: ${list_file}")
    endif()
    file(STRINGS "${list_file}" lines)
    set(names "")
    set(line_number 0)
    foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t\r]*$")
            continue()
        endif()
        math(EXPR line_number "${line_number} + 1")
        if(NOT line MATCHES "^([A-Z]+)[ \t]+[0-9.]+[ \t]+[0-9.]+[ \t]+([0-9]+)[ \t\r]*$")
            message(FATAL_ERROR "${list_file}, name ${line_number}: not a census row: '${line}'")
        endif()
        if(NOT CMAKE_MATCH_2 EQUAL line_number)
            message(FATAL_ERROR
                "${list_file}, name ${line_number}: rank ${CMAKE_MATCH_2} is out of order")
        endif()
        string(TOLOWER "${CMAKE_MATCH_1}" name)
        list(APPEND names "${name}")
    endforeach()
    list(LENGTH names count)
    if(NOT count EQUAL expected_count)
        message(FATAL_ERROR
            "${list_file} holds ${count} names; the first-name table needs exactly "
            "${expected_count}. Is it the 1990 census list?")
    endif()
    set(unique_names ${names})
    list(REMOVE_DUPLICATES unique_names)
    list(LENGTH unique_names unique_count)
    if(NOT unique_count EQUAL count)
        message(FATAL_ERROR "${list_file} holds a name more than once")
    endif()
    set(${out_var} "${names}" PARENT_SCOPE)
endfunction()

function(append_table out_text_var symbol names)
    list(LENGTH names count)
    set(text "const std::array<std::string_view, ${count}> ${symbol} = {\n")
    foreach(name IN LISTS names)
        string(APPEND text "    \"${name}\",\n")
    endforeach()
    string(APPEND text "};\n\n")
    set(${out_text_var} "${${out_text_var}}${text}" PARENT_SCOPE)
endfunction()

read_first_names("${MALE_LIST}" "${MALE_COUNT}" male_names)
read_first_names("${FEMALE_LIST}" "${FEMALE_COUNT}" female_names)

set(source "// Generated from the 1990 census first-name lists; do not edit.\n")
string(APPEND source "#include \"data/firstnametables.h\"\n\nnamespace quillmend::data {\n\n")
append_table(source MaleFirstNames "${male_names}")
append_table(source FemaleFirstNames "${female_names}")
string(APPEND source "} // namespace quillmend::data\n")

file(WRITE "${OUTPUT}.tmp" "${source}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
