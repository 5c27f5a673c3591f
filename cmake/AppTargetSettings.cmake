# One place for the flags every target of ours gets.
function(app_target_settings target)
    target_compile_features(${target} PUBLIC cxx_std_20)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Werror=switch -Werror=return-type)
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
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
