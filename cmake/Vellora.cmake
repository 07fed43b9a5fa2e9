# Warnings are errors in our own code only; Qt and system headers come in as system includes.
function(vellora_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-unused-parameter)
endfunction()

# vellora_library(NAME <target> [SHARED] [SOURCES ...] [DEPS ...])
# Without SOURCES, every .cpp of the calling folder (not its subfolders) is compiled.
function(vellora_library)
    cmake_parse_arguments(A "SHARED" "NAME" "SOURCES;DEPS" ${ARGN})
    if(NOT A_SOURCES)
        file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    if(A_SHARED)
        add_library(${A_NAME} SHARED ${A_SOURCES})
    else()
        add_library(${A_NAME} STATIC ${A_SOURCES})
    endif()
    target_include_directories(${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${A_NAME} PUBLIC ${A_DEPS})
    vellora_warnings(${A_NAME})
endfunction()

include(GoogleTest)

# The environment every test runs in; sanitizers report leaks, but not the ones of
# system libraries listed in tests/lsan.supp.
function(vellora_test_environment out)
    set(${out} "QT_QPA_PLATFORM=offscreen" "QT_ENABLE_HIGHDPI_SCALING=0" "QT_SCALE_FACTOR=1"
        "VELLORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "VELLORA_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
        "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
        "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp" PARENT_SCOPE)
endfunction()

# vellora_test(NAME <target> SOURCES ... DEPS ... [GUI] [TIMEOUT s] [LABELS ...] [ENV VAR=value ...])
# Every test folder builds its test programs with this. GUI tests run on the offscreen platform
# at one device pixel per logical pixel. Each case becomes a CTest test of its own, named
# <target>.<Suite>.<Case>, so that CTest spreads the cases over every core.
function(vellora_test)
    cmake_parse_arguments(A "GUI" "NAME;TIMEOUT" "SOURCES;DEPS;LABELS;ENV" ${ARGN})
    add_executable(${A_NAME} ${A_SOURCES})
    target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock)
    if(A_GUI)
        target_link_libraries(${A_NAME} PRIVATE vellora_testmain_gui)
    else()
        target_link_libraries(${A_NAME} PRIVATE vellora_testmain)
    endif()
    set_target_properties(${A_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    vellora_warnings(${A_NAME})
    set(extra "")
    if(A_TIMEOUT)
        list(APPEND extra TIMEOUT ${A_TIMEOUT})
    endif()
    if(A_LABELS)
        list(APPEND extra LABELS "${A_LABELS}")
    endif()
    vellora_test_cases(${A_NAME} PREFIX ${A_NAME} ENV ${A_ENV} ${extra})
endfunction()

# vellora_test_cases(<target> PREFIX <name> [TIMEOUT s] [LABELS ...] [ENV VAR=value ...])
# Registers the cases of a test program (once more, under another prefix and environment).
function(vellora_test_cases target)
    cmake_parse_arguments(A "" "PREFIX;TIMEOUT" "LABELS;ENV" ${ARGN})
    vellora_test_environment(env)
    # A later setting of a variable wins over the default one.
    foreach(setting ${A_ENV})
        string(REGEX REPLACE "=.*" "" var "${setting}")
        list(FILTER env EXCLUDE REGEX "^${var}=")
        list(APPEND env "${setting}")
    endforeach()
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT 600)
    endif()
    string(MAKE_C_IDENTIFIER "${A_PREFIX}" id)
    gtest_discover_tests(${target} TEST_PREFIX "${A_PREFIX}." TEST_LIST ${id}_cases
        DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT ${A_TIMEOUT})
    # List-valued properties do not survive the discovery's own property passing.
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${id}_properties.cmake)
    file(WRITE ${file} "if(${id}_cases)\n  set_tests_properties(\${${id}_cases} PROPERTIES\n"
        "    ENVIRONMENT [==[${env}]==]\n    LABELS [==[${A_LABELS}]==])\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# vellora_shell_test(NAME <name> SCRIPT <file> [ARGS ...] [TIMEOUT s])
# A test written in bash, for what happens outside one program; exit status 77 means skipped.
function(vellora_shell_test)
    cmake_parse_arguments(A "" "NAME;SCRIPT;TIMEOUT" "ARGS" ${ARGN})
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT 600)
    endif()
    add_test(NAME ${A_NAME} COMMAND bash ${A_SCRIPT} ${A_ARGS})
    vellora_test_environment(env)
    set_tests_properties(${A_NAME} PROPERTIES ENVIRONMENT "${env}" SKIP_RETURN_CODE 77
        TIMEOUT ${A_TIMEOUT})
endfunction()

# vellora_gallery(NAME <target> SOURCES ... DEPS ...)
# A program that draws pictures for people to look at (<build>/gallery/): built with the tree,
# run by the target "gallery", never a test, because a picture fails only in a person's eyes.
function(vellora_gallery)
    cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
    add_executable(${A_NAME} ${A_SOURCES})
    target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} GTest::gtest vellora_testmain_gui)
    set_target_properties(${A_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    vellora_warnings(${A_NAME})
    if(NOT TARGET gallery)
        add_custom_target(gallery COMMENT "Pictures of the controls and dialogs in ${CMAKE_BINARY_DIR}/gallery")
    endif()
    vellora_test_environment(env)
    add_custom_target(${A_NAME}_pictures
        COMMAND ${CMAKE_COMMAND} -E env ${env} $<TARGET_FILE:${A_NAME}>
        DEPENDS ${A_NAME} VERBATIM)
    add_dependencies(gallery ${A_NAME}_pictures)
endfunction()

# vellora_fuzz(NAME <target> SOURCES ... DEPS ...)
function(vellora_fuzz)
    cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
    add_executable(${A_NAME} ${A_SOURCES})
    target_link_libraries(${A_NAME} PRIVATE ${A_DEPS})
    target_compile_options(${A_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${A_NAME} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${A_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    vellora_warnings(${A_NAME})
endfunction()
