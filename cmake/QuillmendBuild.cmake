# Shared compile settings, the library and test helpers every module uses.

# The program folder: the install prefix's data folder, and in the build tree a folder laid
# out the same way (help pages, Icons, the version file), which <build>/machine.reg names.
set(QUILLMEND_PROGRAM_FOLDER_INSTALL "${CMAKE_INSTALL_DATADIR}/quillmend")
set(QUILLMEND_BUILD_PROGRAM_FOLDER "${PROJECT_BINARY_DIR}/${QUILLMEND_PROGRAM_FOLDER_INSTALL}")

set(QUILLMEND_SANITIZE "" CACHE STRING "Sanitizers to build with, for example address,undefined")
set(QUILLMEND_WERROR ON CACHE BOOL "Treat compiler warnings as errors")
option(QUILLMEND_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(QUILLMEND_FUZZ)
    # Every library carries the fuzzer's coverage instrumentation.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

add_library(quillmend_options INTERFACE)
target_compile_options(quillmend_options INTERFACE -Wall -Wextra -Wpedantic)
if(QUILLMEND_WERROR)
    target_compile_options(quillmend_options INTERFACE -Werror)
endif()
target_compile_definitions(quillmend_options INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER
    QT_NO_CONTEXTLESS_CONNECT
    QT_NO_KEYWORDS
    QUILLMEND_VERSION="${PROJECT_VERSION}")
if(QUILLMEND_SANITIZE)
    target_compile_options(quillmend_options INTERFACE
        -fsanitize=${QUILLMEND_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(quillmend_options INTERFACE -fsanitize=${QUILLMEND_SANITIZE})
endif()

# quillmend_add_library(name SOURCES ... LIBS ...)
function(quillmend_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC quillmend_options ${ARG_LIBS})
endfunction()

# quillmend_add_test(name SOURCES ... LIBS ... [ENVIRONMENT ...])
# A GoogleTest executable whose cases are registered with CTest one by one.
function(quillmend_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE quillmend_options ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENVIRONMENT}")
endfunction()
