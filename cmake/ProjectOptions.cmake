# Settings every target of the project shares.
add_library(morenda_options INTERFACE)
target_compile_features(morenda_options INTERFACE cxx_std_20)
target_compile_options(morenda_options INTERFACE -Wall -Wextra -pedantic)
target_compile_definitions(morenda_options INTERFACE
    QT_DISABLE_DEPRECATED_BEFORE=0x060000
    QT_NO_CAST_FROM_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    MORENDA_VERSION="${PROJECT_VERSION}")
target_include_directories(morenda_options INTERFACE ${PROJECT_SOURCE_DIR}/src)

# morenda_add_test(NAME SOURCES ... LIBS ... [ENV ...] [TIMEOUT s] [BOTH_LOCALES] [RUN_IN command ...])
# One executable per unit; every test runs on the offscreen platform and gets the paths
# of the fixture folder and of the build's bin folder (the .mdb writer and the demo
# database live there). BOTH_LOCALES registers the test twice, under the Slovak locale
# and under C, since every result must be the same in both. RUN_IN starts the test through
# a command that sets up its surroundings (the test's path and arguments follow it); its
# exit status 77 says that the test was skipped.
function(morenda_add_test name)
    cmake_parse_arguments(T "BOTH_LOCALES" "TIMEOUT" "SOURCES;LIBS;ENV;RUN_IN" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt::Test morenda_options ${T_LIBS})
    target_compile_definitions(${name} PRIVATE
        MORENDA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
        MORENDA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        MORENDA_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    if(T_BOTH_LOCALES)
        set(variants "sk:sk_SK.UTF-8" "C:C")
    else()
        set(variants ":")
    endif()
    foreach(variant IN LISTS variants)
        string(REPLACE ":" ";" parts "${variant}")
        list(GET parts 0 suffix)
        set(test_name ${name})
        set(locale_env "")
        if(suffix)
            list(GET parts 1 lang)
            set(test_name ${name}.${suffix})
            set(locale_env "LANG=${lang};LC_ALL=${lang}")
        endif()
        add_test(NAME ${test_name} COMMAND ${T_RUN_IN} $<TARGET_FILE:${name}>)
        set_tests_properties(${test_name} PROPERTIES TIMEOUT ${T_TIMEOUT}
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${locale_env};${T_ENV}")
        if(T_RUN_IN)
            set_tests_properties(${test_name} PROPERTIES SKIP_RETURN_CODE 77)
        endif()
    endforeach()
endfunction()
