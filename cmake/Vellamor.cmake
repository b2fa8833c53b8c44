# Helpers shared by every module's CMakeLists.

# vellamor_library(NAME [REGISTERS] SOURCES ... DEPS ...): a library whose public headers live in
# include/. A library that REGISTERS modules or reflection records from static initialisers, which
# nothing references by name, is an object library so that every executable that links it gets all of
# it. Object files do not travel through other libraries: an executable links each such library
# directly.
function(vellamor_library name)
    cmake_parse_arguments(ARG "REGISTERS" "" "SOURCES;DEPS" ${ARGN})
    if(ARG_REGISTERS)
        add_library(${name} OBJECT ${ARG_SOURCES})
    else()
        add_library(${name} STATIC ${ARG_SOURCES})
    endif()
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# vellamor_test(NAME SOURCES ... DEPS ...): a GoogleTest executable registered with CTest. Every test
# links the one test-support library (test_support/).
function(vellamor_test name)
    if(NOT VELLAMOR_BUILD_TESTS)
        return()
    endif()
    # WHOLE is accepted for libraries with registrations; REGISTERS libraries are linked whole anyway.
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;WHOLE" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} ${ARG_WHOLE} vellamor_test_support GTest::gtest
                                          GTest::gtest_main)
    gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# vellamor_end_to_end_test(NAME SOURCES ... DEPS ...): a test that runs the staged launcher; it sees the
# staged executable as VELLAMOR_STAGED_EXECUTABLE and the staging folder as VELLAMOR_STAGE_DIR.
function(vellamor_end_to_end_test name)
    if(NOT VELLAMOR_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    vellamor_test(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS})
    add_dependencies(${name} Vellamor)
    target_compile_definitions(${name} PRIVATE VELLAMOR_STAGED_EXECUTABLE="$<TARGET_FILE:Vellamor>"
                                               VELLAMOR_STAGE_DIR="${VELLAMOR_STAGE_DIR}")
endfunction()
