# Helpers shared by every module's CMakeLists.

# vellamor_library(NAME SOURCES ... DEPS ...): a static library whose public headers live in include/.
function(vellamor_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# Modules register themselves from static initialisers that nothing references by name, so they must be
# linked whole into every executable that uses them.
function(vellamor_link_whole target)
    foreach(lib ${ARGN})
        target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    endforeach()
endfunction()

# vellamor_test(NAME SOURCES ... DEPS ... [WHOLE ...]): a GoogleTest executable registered with CTest.
function(vellamor_test name)
    if(NOT VELLAMOR_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;WHOLE" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
    if(ARG_WHOLE)
        vellamor_link_whole(${name} ${ARG_WHOLE})
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
