# Turns the one source of the man pages into a roff page per program:
#   cmake -DSOURCE=pages.md -DOUTPUT_DIR=dir -DVERSION=x.y.z -P ManPages.cmake
#
# The source is a small Markdown subset, so that the pages read well in the repository too:
#   # NAME SECTION | one-line description     starts a page
#   # *                                        starts what every page ends with
#   ## HEADING                                 a section
#   - term                                     an entry of a list, its text indented below
#   a blank line                               a new paragraph
#   **bold**, *italic*                         inline faces
#   @SEE_ALSO@                                 the other pages, as references
# Only balanced square brackets may appear in the text (CMake reads lines as list items).

if(NOT SOURCE OR NOT OUTPUT_DIR OR NOT VERSION)
    message(FATAL_ERROR "ManPages.cmake needs SOURCE, OUTPUT_DIR and VERSION")
endif()

function(roff_inline text out)
    string(REPLACE "\\" "\\e" text "${text}")
    # Dashes of options are minus signs in roff, so that they can be searched and copied.
    string(REGEX REPLACE "(^|[ [|(*])--" "\\1\\\\-\\\\-" text "${text}")
    string(REGEX REPLACE "(^|[ [|(*])-([A-Za-z])" "\\1\\\\-\\2" text "${text}")
    string(REGEX REPLACE "\\*\\*([^*]+)\\*\\*" "\\\\fB\\1\\\\fR" text "${text}")
    string(REGEX REPLACE "\\*([^*]+)\\*" "\\\\fI\\1\\\\fR" text "${text}")
    # A line that would start with a control character is kept as text.
    string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(STRINGS "${SOURCE}" lines ENCODING UTF-8)
set(pages "")
set(current "")
foreach(line IN LISTS lines)
    if(line MATCHES "^# \\*")
        set(current "_shared")
        set(body__shared "")
    elseif(line MATCHES "^# ([^ ]+) ([0-9]) \\| (.+)$")
        set(current "${CMAKE_MATCH_1}")
        list(APPEND pages "${current}")
        set(section_${current} "${CMAKE_MATCH_2}")
        roff_inline("${CMAKE_MATCH_3}" summary)
        set(body_${current} ".SH NAME\n${current} \\- ${summary}\n")
    elseif(current STREQUAL "")
        continue()
    elseif(line MATCHES "^## (.+)$")
        string(APPEND body_${current} ".SH ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^- (.+)$")
        roff_inline("${CMAKE_MATCH_1}" term)
        string(APPEND body_${current} ".TP\n${term}\n")
    elseif(line STREQUAL "")
        string(APPEND body_${current} ".PP\n")
    else()
        string(STRIP "${line}" text)
        roff_inline("${text}" text)
        string(APPEND body_${current} "${text}\n")
    endif()
endforeach()

if(NOT pages)
    message(FATAL_ERROR "${SOURCE} holds no page")
endif()
file(MAKE_DIRECTORY "${OUTPUT_DIR}")
foreach(page IN LISTS pages)
    set(others "")
    foreach(other IN LISTS pages)
        if(NOT other STREQUAL page)
            list(APPEND others "\\fB${other}\\fR(${section_${other}})")
        endif()
    endforeach()
    list(JOIN others ", " others)
    string(TOUPPER "${page}" title)
    set(text ".TH \"${title}\" \"${section_${page}}\" \"\" \"Quillmend ${VERSION}\" \"User Commands\"\n")
    string(APPEND text "${body_${page}}${body__shared}")
    string(REPLACE "@SEE_ALSO@" "${others}" text "${text}")
    # Paragraph marks right after a heading or an entry say nothing.
    string(REGEX REPLACE "(\\.SH [^\n]*\n)\\.PP\n" "\\1" text "${text}")
    string(REGEX REPLACE "\n\\.PP\n(\\.SH|\\.TP)" "\n\\1" text "${text}")
    file(WRITE "${OUTPUT_DIR}/${page}.${section_${page}}" "${text}")
endforeach()
