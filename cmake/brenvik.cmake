# Shared build rules for the system's packages.

# Warnings for the system's own code (not for third-party headers).
function(brenvik_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# brenvik_library(NAME SOURCES ... [DEPS ...] [NO_QT])
# One static library per package (or per subfolder of a large package); includes are written from the
# repository root. NO_QT marks a package in plain C++ (no precompiled Qt headers either).
function(brenvik_library name)
    cmake_parse_arguments(ARG "NO_QT" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    brenvik_warnings(${name})
    if(NOT ARG_NO_QT)
        target_link_libraries(${name} PRIVATE Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json)
        target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/common.h)
    endif()
endfunction()

# brenvik_tests(NAME SOURCES ... [DEPS ...] [ENVIRONMENT ...] [CUSTOM_MAIN])
# One GoogleTest program per package; each test case becomes its own CTest test so ctest -j spreads them.
# The shared main owns a QCoreApplication; a package whose tests need a QGuiApplication passes
# CUSTOM_MAIN and brings its own.
function(brenvik_tests name)
    cmake_parse_arguments(ARG "CUSTOM_MAIN" "" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} platform_test_support GTest::gtest GTest::gmock)
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/tests.h)
    if(NOT ARG_CUSTOM_MAIN)
        target_link_libraries(${name} PRIVATE platform_test_main)
    endif()
    brenvik_warnings(${name})
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 120
        NO_PRETTY_VALUES
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;${ARG_ENVIRONMENT}"
                   TIMEOUT 300)
endfunction()

# brenvik_benchmark(NAME SOURCES ... [DEPS ...]): built with the project, never run by ctest.
function(brenvik_benchmark name)
    if(NOT BRENVIK_BUILD_BENCHMARKS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
    brenvik_warnings(${name})
endfunction()

# brenvik_fuzzer(NAME SOURCES ... [DEPS ...] [CORPUS dir] [SECONDS n])
# A libFuzzer harness. The clang build (BRENVIK_BUILD_FUZZERS=ON, made by scripts/build_fuzzers.sh into
# build-fuzz/) compiles it with AddressSanitizer and UBSan; the normal build registers a short CTest run of
# that binary on its seed corpus, so the test fails when the harness crashes or was not built.
set(BRENVIK_FUZZ_BUILD_DIR "${PROJECT_SOURCE_DIR}/build-fuzz" CACHE PATH "Where scripts/build_fuzzers.sh builds")
function(brenvik_fuzzer name)
    cmake_parse_arguments(ARG "" "CORPUS;SECONDS" "SOURCES;DEPS" ${ARGN})
    if(NOT ARG_SECONDS)
        set(ARG_SECONDS 5)
    endif()
    if(BRENVIK_BUILD_FUZZERS)
        add_executable(${name} ${ARG_SOURCES})
        target_link_libraries(${name} PRIVATE ${ARG_DEPS})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        add_dependencies(all_fuzzers ${name})
    else()
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
        set(corpus_args "")
        if(ARG_CORPUS)
            # libFuzzer writes new inputs into the first folder: keep the committed seeds read-only.
            set(work_corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
            set(corpus_args ${work_corpus} ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_CORPUS})
        endif()
        add_test(NAME fuzz_${name}
                 COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                         ${CMAKE_COMMAND} -DFUZZER=${BRENVIK_FUZZ_BUILD_DIR}/${relative}/${name}
                         -DSECONDS=${ARG_SECONDS} "-DCORPUS=${corpus_args}"
                         -P ${PROJECT_SOURCE_DIR}/cmake/run_fuzzer.cmake)
        set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 600 LABELS fuzz)
    endif()
endfunction()
