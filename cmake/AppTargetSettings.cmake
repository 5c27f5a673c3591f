# One place for the flags every target of ours gets.
function(app_target_settings target)
    target_compile_features(${target} PUBLIC cxx_std_20)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Werror=switch -Werror=return-type
        # False alarms of g++ 12 inside library code: Asio's coroutine frames (aligned_alloc, freed by
        # the frame's own delete) look like a mismatched new and delete in every coroutine, and
        # std::string::replace inlined into a loop looks like an overlapping memcpy.
        "$<$<CXX_COMPILER_ID:GNU>:-Wno-mismatched-new-delete;-Wno-restrict>")
    if(DUDOVEVO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(DUDOVEVO_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=${DUDOVEVO_SANITIZE} -fno-omit-frame-pointer
            -fno-sanitize-recover=all)
        target_link_options(${target} PRIVATE -fsanitize=${DUDOVEVO_SANITIZE})
    endif()
endfunction()

# A subsystem library: every .cpp of the folder (the folder's own tree), includes rooted at src/.
# Subfolders named after EXCLUDE_DIRS are left to libraries of their own.
function(add_subsystem_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXCLUDE_DIRS")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(dir IN LISTS arg_EXCLUDE_DIRS)
        list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
    endforeach()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    app_target_settings(${name})
endfunction()

# A test executable of one subsystem: every *.cpp of the test folder.
function(add_subsystem_tests name)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${name} ${sources})
    app_target_settings(${name})
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    # The tests find their data here, not by __FILE__: ccache with a base folder makes that relative.
    target_compile_definitions(${name} PRIVATE DUDOVEVO_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
