# Shared build rules for the system's packages.

# Warnings for the system's own code only: Qt, GoogleTest and the other third-party headers come in as system
# headers, and the code Qt generates (moc, resources, compiled QML) lives in targets of its own or is
# compiled apart. scripts/test.sh turns them into errors (BRENVIK_WERROR).
option(BRENVIK_WERROR "Treat warnings in the system's own code as errors" OFF)
function(brenvik_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
    if(BRENVIK_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# Build time (a clean build of everything must stay quick on two cores) rests on two measures:
#
# - Two precompiled headers for the whole build instead of one per target: brenvik_pch (cmake/pch/common.h)
#   for the libraries and brenvik_test_pch (cmake/pch/tests.h) for the test programs. Every target reuses
#   them, so each is compiled once. GCC uses a precompiled header only where the code-generation flags
#   match (-O, -fPIC, -std, sanitizers) and the macros it refers to are defined the same way: the two
#   owner targets link what every user links (Qt Core, QCoro, JSON; GoogleTest) and -Winvalid-pch warns
#   where one is refused.
# - Unity builds (BRENVIK_UNITY_BUILD, on by default) for the libraries and test programs: a few source files
#   are compiled as one, so headers are read and inline templates (Qt, JSON, coroutines, GoogleTest)
#   generated once per batch instead of once per file. Files of one target then share a translation unit:
#   two helpers in anonymous namespaces must not share a name. A file that cannot share one opts out with
#   set_source_files_properties(file.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON); a package folder that
#   should not batch at all says set(BRENVIK_UNITY_BUILD OFF) before its targets. A target's
#   UNITY_BUILD_BATCH_SIZE sets its batch size (0: one batch).
#   The batches are written here rather than by CMake's UNITY_BUILD, which includes each file by its absolute
#   path: a batch that names its files from the checkout's root reads the same in every clone, so the
#   compiler cache finds it by its text alone (CI builds in a new folder each time).
option(BRENVIK_UNITY_BUILD "Compile the files of each library and test program in batches" ON)
set(BRENVIK_UNITY_BATCH_SIZE 32 CACHE STRING "Source files per batch of a unity build")

function(brenvik_unity target)
    if(BRENVIK_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${BRENVIK_UNITY_BATCH_SIZE})
        # GCC takes the batched .cpp files for headers and warns where a class outside an anonymous
        # namespace uses one inside it (a GoogleTest TEST_F of a fixture in one, a coroutine frame):
        # harmless in a source file, which is what each of them is.
        target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
        # Once every folder has added its sources and set their properties (the name is put in now: a
        # deferred call reads its variables when it runs).
        cmake_language(EVAL CODE
            "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL brenvik_write_batches [[${target}]])")
    endif()
endfunction()

# The batches of a target: its C++ files, in order, UNITY_BUILD_BATCH_SIZE to a file. A file with options of
# its own (definitions, flags, include folders, no precompiled header) or SKIP_UNITY_BUILD_INCLUSION stays
# apart, as CMake's unity builds keep them. Each batched file stays a source of the target, as a header, so
# AUTOMOC still reads it and the build still knows what generates it.
function(brenvik_write_batches target)
    get_target_property(size ${target} UNITY_BUILD_BATCH_SIZE)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(lines "")
    set(full "")
    set(count 0)
    set(index 0)
    set(batches "")
    set(generated OFF)
    foreach(source IN LISTS sources)
        if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx)$")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
        set(apart OFF)
        foreach(property SKIP_UNITY_BUILD_INCLUSION SKIP_PRECOMPILE_HEADERS COMPILE_OPTIONS COMPILE_DEFINITIONS
                         COMPILE_FLAGS INCLUDE_DIRECTORIES)
            get_source_file_property(value ${path} TARGET_DIRECTORY ${target} ${property})
            if(value)
                set(apart ON)
            endif()
        endforeach()
        # Already a header, unless another target's batch made it one.
        get_source_file_property(header ${path} TARGET_DIRECTORY ${target} HEADER_FILE_ONLY)
        get_source_file_property(batched ${path} TARGET_DIRECTORY ${target} BRENVIK_BATCHED)
        if(header AND NOT batched)
            set(apart ON)
        endif()
        cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${path} NORMALIZE in_build)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} NORMALIZE in_checkout)
        if(in_build)
            cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_BINARY_DIR} OUTPUT_VARIABLE relative)
            set(generated ON)
        elseif(in_checkout)
            cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
        else()
            set(apart ON)
        endif()
        if(apart)
            continue()
        endif()
        string(APPEND lines "#include \"${relative}\"\n")
        set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON
                                                                                  BRENVIK_BATCHED ON)
        math(EXPR count "${count} + 1")
        if(size GREATER 0 AND count EQUAL size)
            # A full batch is written once the next one fills, or at the end, where a few files left over
            # join it: a batch of their own would load the precompiled header and parse the headers they
            # share again for little.
            if(full)
                brenvik_write_batch(${binary_dir}/${target}_batches/batch_${index}.cpp "${full}")
                list(APPEND batches ${binary_dir}/${target}_batches/batch_${index}.cpp)
                math(EXPR index "${index} + 1")
            endif()
            set(full "${lines}")
            set(lines "")
            set(count 0)
        endif()
    endforeach()
    math(EXPR few "${size} / 4")
    if(full AND count GREATER 0 AND count LESS_EQUAL few)
        string(APPEND full "${lines}")
        set(count 0)
    endif()
    if(full)
        brenvik_write_batch(${binary_dir}/${target}_batches/batch_${index}.cpp "${full}")
        list(APPEND batches ${binary_dir}/${target}_batches/batch_${index}.cpp)
        math(EXPR index "${index} + 1")
    endif()
    if(count GREATER 0)
        brenvik_write_batch(${binary_dir}/${target}_batches/batch_${index}.cpp "${lines}")
        list(APPEND batches ${binary_dir}/${target}_batches/batch_${index}.cpp)
    endif()
    target_sources(${target} PRIVATE ${batches})
    # Files of the checkout and generated ones are found from the two roots.
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    if(generated)
        target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR})
    endif()
endfunction()

# Rewritten only when its files change, so that a new configure rebuilds nothing.
function(brenvik_write_batch file lines)
    file(CONFIGURE OUTPUT ${file} CONTENT "// Compiled as one translation unit.\n${lines}" @ONLY)
endfunction()

# The object libraries Qt makes for a target's resources and compiled QML hold generated C++ only: they need
# no moc, uic or rcc of their own.
function(brenvik_generated_objects_without_moc target)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_property(siblings DIRECTORY ${source_dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(sibling IN LISTS siblings)
        get_target_property(type ${sibling} TYPE)
        if(sibling MATCHES "^${target}_(resources_[0-9]+|qmlcache)$" AND type STREQUAL "OBJECT_LIBRARY")
            set_target_properties(${sibling} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
        endif()
    endforeach()
endfunction()

# The file AUTOMOC compiles a target's moc output in is empty for most targets (their moc output is included
# by their sources or they have none); loading a precompiled header for it costs seconds, parsing the few
# that are not empty costs less than that.
function(brenvik_moc_without_pch target)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
                                TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# Test programs are compiled with light optimisation: they are glue around the libraries, which keep the build's
# own level, and -O2 made them cost about 40 % more to compile than -Og. The test precompiled header gets the
# same level, or GCC would refuse it (-Winvalid-pch). scripts/test_asan.sh clears it, so its tests keep -O1.
set(BRENVIK_TEST_CXX_FLAGS "-Og" CACHE STRING "Extra compile options of the test programs")
separate_arguments(brenvik_test_cxx_flags UNIX_COMMAND "${BRENVIK_TEST_CXX_FLAGS}")

# The owners of the shared precompiled headers (an empty source each: they only carry the header).
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/brenvik_pch.cpp CONTENT "// Owner of a shared precompiled header.\n")
add_library(brenvik_pch STATIC ${CMAKE_BINARY_DIR}/brenvik_pch.cpp)
target_link_libraries(brenvik_pch PRIVATE Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json)
target_precompile_headers(brenvik_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/common.h)
brenvik_warnings(brenvik_pch)

add_library(brenvik_test_pch STATIC ${CMAKE_BINARY_DIR}/brenvik_pch.cpp)
target_include_directories(brenvik_test_pch PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(brenvik_test_pch PRIVATE Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json
                                               GTest::gtest GTest::gmock)
target_precompile_headers(brenvik_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/tests.h)
target_compile_options(brenvik_test_pch PRIVATE ${brenvik_test_cxx_flags})
brenvik_warnings(brenvik_test_pch)
set_target_properties(brenvik_pch brenvik_test_pch PROPERTIES AUTOMOC OFF)

# The package a target belongs to: the top-level folder of the CMakeLists.txt that defines it.
function(brenvik_current_package out)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "/.*" "" package "${relative}")
    set(${out} ${package} PARENT_SCOPE)
endfunction()

# Marks a target as the system's own, so that targets listing it as a dependency are checked.
function(brenvik_register_target name)
    brenvik_current_package(package)
    set_property(TARGET ${name} PROPERTY BRENVIK_PACKAGE ${package})
endfunction()

# Fails the configuration where a target of one package uses a later package, or a library not yet defined
# (packages are added in the order of BRENVIK_PACKAGES, so a later one is not defined yet).
function(brenvik_check_deps name)
    brenvik_current_package(package)
    list(FIND BRENVIK_PACKAGES ${package} own)
    list(JOIN BRENVIK_PACKAGES "|" alternatives)
    foreach(dep IN LISTS ARGN)
        if(TARGET ${dep})
            get_target_property(dep_package ${dep} BRENVIK_PACKAGE)
            if(dep_package)
                list(FIND BRENVIK_PACKAGES ${dep_package} theirs)
                if(theirs GREATER own)
                    message(FATAL_ERROR "${name} (package ${package}) may not use ${dep} of the later package "
                                        "${dep_package}: see cmake/packages.cmake")
                endif()
            endif()
        elseif(dep MATCHES "^(${alternatives})(_|$)")
            message(FATAL_ERROR "${name} (package ${package}) uses ${dep}, which is not defined before it: a "
                                "library may use only earlier packages and earlier libraries of its own package")
        endif()
    endforeach()
endfunction()

# brenvik_package_library(NAME DEPS ...)
# One name for several libraries of a package, for users that need most of it.
function(brenvik_package_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    brenvik_check_deps(${name} ${ARG_DEPS})
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    brenvik_register_target(${name})
endfunction()

# The sanitizer build (scripts/test_asan.sh) makes the libraries shared: linked statically, each of its test
# programs carried its own copy of every library it uses, about a gigabyte apiece under the sanitizers.
# BRENVIK_LIBRARY_TYPE is the kind for a library of ours that is not a brenvik_library but is linked into one.
option(BRENVIK_SHARED_LIBRARIES "Build the system's libraries as shared libraries" OFF)
if(BRENVIK_SHARED_LIBRARIES)
    set(BRENVIK_LIBRARY_TYPE SHARED)
    # A program loads every library it links: a library that only registers QML types or resources is used by
    # no symbol, and --as-needed would leave it out.
    add_link_options(-Wl,--no-as-needed)
    # GoogleTest comes as static archives. Linked into a shared library of test support as well as into the
    # test program, its globals would be made and destroyed twice (a double free at exit): the programs link
    # it, the shared libraries get only its headers, and their calls reach the program's copy.
    add_library(brenvik_gtest_headers INTERFACE)
    target_include_directories(brenvik_gtest_headers SYSTEM INTERFACE
                               $<TARGET_PROPERTY:GTest::gtest,INTERFACE_INCLUDE_DIRECTORIES>
                               $<TARGET_PROPERTY:GTest::gmock,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_options(brenvik_gtest_headers INTERFACE $<TARGET_PROPERTY:GTest::gtest,INTERFACE_COMPILE_OPTIONS>)
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL brenvik_gtest_in_programs_only)
else()
    set(BRENVIK_LIBRARY_TYPE STATIC)
endif()

# Once every folder has defined its targets: GoogleTest in the links of the shared and interface libraries
# becomes GoogleTest for the programs that link them and its headers for the shared libraries.
function(brenvik_gtest_in_programs_only)
    set(folders ${PROJECT_SOURCE_DIR})
    while(folders)
        list(POP_FRONT folders folder)
        get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${subfolders})
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(type STREQUAL "SHARED_LIBRARY")
                set(properties LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            elseif(type STREQUAL "INTERFACE_LIBRARY")
                set(properties INTERFACE_LINK_LIBRARIES)
            else()
                continue()
            endif()
            foreach(property IN LISTS properties)
                get_target_property(libraries ${target} ${property})
                if(libraries)
                    list(TRANSFORM libraries REPLACE "^(GTest::g(test|mock))$"
                         "$<IF:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>,\\1,brenvik_gtest_headers>")
                    set_property(TARGET ${target} PROPERTY ${property} "${libraries}")
                endif()
            endforeach()
        endforeach()
    endwhile()
endfunction()

# brenvik_library(NAME SOURCES ... [DEPS ...] [NO_QT])
# One static library per package (or per subfolder of a large package); includes are written from the
# repository root. NO_QT marks a package in plain C++ (no precompiled Qt headers either).
function(brenvik_library name)
    cmake_parse_arguments(ARG "NO_QT" "" "SOURCES;DEPS" ${ARGN})
    brenvik_check_deps(${name} ${ARG_DEPS})
    add_library(${name} ${BRENVIK_LIBRARY_TYPE} ${ARG_SOURCES})
    brenvik_register_target(${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    brenvik_warnings(${name})
    if(NOT ARG_NO_QT)
        target_link_libraries(${name} PRIVATE Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json)
        target_precompile_headers(${name} REUSE_FROM brenvik_pch)
        brenvik_moc_without_pch(${name})
    endif()
    brenvik_unity(${name})
endfunction()

# brenvik_tests(NAME SOURCES ... [SEPARATE ...] [DEPS ...] [DEFINITIONS ...] [LOCKS ...] [LABELS ...]
#               [ASAN_OPTIONS ...] [CUSTOM_MAIN])
# One GoogleTest program per package; each test suite becomes its own CTest test ("Suite.*") so ctest -j
# spreads them.
# The shared main owns a QCoreApplication; a package whose tests need a QGuiApplication passes
# CUSTOM_MAIN and brings its own. In a package split into folders (see brenvik_package_tests) the sources
# join the package's program, and NAME is only a build target that builds it. SEPARATE sources are compiled
# apart from the unity batches (their file-local helpers share names with other tests'). LOCKS entries
# "SuitePattern*=lock" (or "=lock1,lock2") give the matching test cases CTest RESOURCE_LOCKs (tests that
# need a fixed port); LABELS entries "SuitePattern*=label" give them a CTest label. ASAN_OPTIONS entries
# "SuitePattern*=option=value" add that AddressSanitizer option to the environment of the matching test
# cases only: for a fault inside a library that ASan can pass over only by turning its check off.
function(brenvik_tests name)
    cmake_parse_arguments(ARG "CUSTOM_MAIN" "" "SOURCES;SEPARATE;DEPS;DEFINITIONS;LOCKS;LABELS;ASAN_OPTIONS"
                          ${ARGN})
    brenvik_check_deps(${name} ${ARG_DEPS})
    if(BRENVIK_PACKAGE_TESTS)
        if(ARG_CUSTOM_MAIN)
            message(FATAL_ERROR "${name}: tests joining ${BRENVIK_PACKAGE_TESTS} share its main")
        endif()
        set(program ${BRENVIK_PACKAGE_TESTS})
        target_sources(${program} PRIVATE ${ARG_SOURCES} ${ARG_SEPARATE})
        add_custom_target(${name})
        add_dependencies(${name} ${program})
    else()
        set(program ${name})
        add_executable(${program} ${ARG_SOURCES} ${ARG_SEPARATE})
        brenvik_test_program(${program} "${ARG_CUSTOM_MAIN}")
    endif()
    target_link_libraries(${program} PRIVATE ${ARG_DEPS})
    target_compile_definitions(${program} PRIVATE ${ARG_DEFINITIONS})
    set_property(TARGET ${program} APPEND PROPERTY BRENVIK_TEST_LOCKS ${ARG_LOCKS})
    set_property(TARGET ${program} APPEND PROPERTY BRENVIK_TEST_LABELS ${ARG_LABELS})
    set_property(TARGET ${program} APPEND PROPERTY BRENVIK_TEST_ASAN_OPTIONS ${ARG_ASAN_OPTIONS})
    if(ARG_SEPARATE)
        set_source_files_properties(${ARG_SEPARATE} TARGET_DIRECTORY ${program}
                                    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
    if(NOT BRENVIK_PACKAGE_TESTS)
        brenvik_discover_tests(${program})
    endif()
endfunction()

# brenvik_package_tests(NAME), in a package's CMakeLists.txt before its folders are added: one test program
# for the tests of all its folders (each folder keeps its tests in its own tests/ folder and names them with
# brenvik_tests). A program per folder costs a link, a test listing and unity batches too small to share
# headers: about half again a clean build's time across the split packages.
macro(brenvik_package_tests name)
    add_executable(${name})
    brenvik_register_target(${name})
    brenvik_test_program(${name} OFF)
    set(BRENVIK_PACKAGE_TESTS ${name})
    # The test list is made once every folder has added its tests and their locks.
    cmake_language(DEFER CALL brenvik_discover_tests ${name})
endmacro()

function(brenvik_test_program name custom_main)
    cmake_language(EVAL CODE
        "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL brenvik_build_started_programs [[${name}]])")
    target_link_libraries(${name} PRIVATE platform_test_support GTest::gtest GTest::gmock)
    target_precompile_headers(${name} REUSE_FROM brenvik_test_pch)
    target_compile_options(${name} PRIVATE ${brenvik_test_cxx_flags})
    brenvik_moc_without_pch(${name})
    if(NOT custom_main)
        target_link_libraries(${name} PRIVATE platform_test_main)
    endif()
    brenvik_warnings(${name})
    brenvik_unity(${name})
endfunction()

# The programs a test program's tests start reach it as $<TARGET_FILE:...> in its definitions, which give the
# build no order: they are built with it, so that building only some packages' tests (scripts/test_asan.sh
# <package>...) builds what those tests start. Called once every folder has defined its targets.
function(brenvik_build_started_programs name)
    get_target_property(definitions ${name} COMPILE_DEFINITIONS)
    string(REGEX MATCHALL "TARGET_FILE:[^>,]+" references "${definitions}")
    list(TRANSFORM references REPLACE "^TARGET_FILE:" "")
    list(REMOVE_DUPLICATES references)
    list(REMOVE_ITEM references ${name})
    if(references)
        add_dependencies(${name} ${references})
    endif()
endfunction()

function(brenvik_discover_tests name)
    # Programs a test starts draw offscreen too (the test mains set their own platform). Tests meet media
    # rooms through their own clients: the installed real-time media helper stays out unless a test names it
    # (an empty HL_MEDIA_HELPER_DIR turns it off).
    set(properties ENVIRONMENT QT_QPA_PLATFORM=offscreen ENVIRONMENT_MODIFICATION HL_MEDIA_HELPER_DIR=set:)
    get_target_property(locks ${name} BRENVIK_TEST_LOCKS)
    if(NOT locks)
        set(locks "")
    endif()
    # Suites under a lock are listed apart, with the lock; the rest run free.
    set(unlocked "")
    set(group 0)
    foreach(entry IN LISTS locks)
        string(REPLACE "=" ";" pair "${entry}")
        list(GET pair 0 suites)
        list(GET pair 1 lock)
        list(APPEND unlocked "${suites}")
        math(EXPR group "${group} + 1")
        brenvik_suite_tests(${name} ${group} "${suites}" RESOURCE_LOCK ${lock} ${properties})
    endforeach()
    # Suites with a label ("Suite*=label") are listed apart, so `ctest -L` finds them. A label's pattern
    # leaves out the locked suites: listed twice, a locked suite would also run once without its lock.
    set(locked "")
    if(unlocked)
        list(JOIN unlocked ":" locked)
        set(locked "-${locked}")
    endif()
    get_target_property(labels ${name} BRENVIK_TEST_LABELS)
    if(NOT labels)
        set(labels "")
    endif()
    foreach(entry IN LISTS labels)
        string(REPLACE "=" ";" pair "${entry}")
        list(GET pair 0 suites)
        list(GET pair 1 label)
        list(APPEND unlocked "${suites}")
        math(EXPR group "${group} + 1")
        brenvik_suite_tests(${name} ${group} "${suites}${locked}" LABELS ${label} ${properties})
    endforeach()
    set(filter "")
    if(unlocked)
        list(JOIN unlocked ":" excluded)
        set(filter "-${excluded}")
    endif()
    math(EXPR group "${group} + 1")
    brenvik_suite_tests(${name} ${group} "${filter}" ${properties})
endfunction()

# brenvik_suite_tests(PROGRAM GROUP FILTER PROPERTY VALUE ...): once PROGRAM links, its tests under the gtest
# FILTER become one CTest test per suite (cmake/gtest_suites.cmake), each with the properties given. A suite
# may take five minutes, and a minute more for each further test in it.
function(brenvik_suite_tests name group filter)
    set(stem "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_${group}")
    list(JOIN ARGN "|" properties)
    get_target_property(asan_options ${name} BRENVIK_TEST_ASAN_OPTIONS)
    if(NOT asan_options)
        set(asan_options "")
    endif()
    list(JOIN asan_options "|" asan_options)
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -D "PROGRAM=$<TARGET_FILE:${name}>" -D "FILTER=${filter}"
                -D "WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}" -D "PROPERTIES=${properties}"
                -D "SUITE_ASAN_OPTIONS=${asan_options}"
                -D TIMEOUT_EACH=300 -D "OUTPUT=${stem}.cmake"
                -P ${PROJECT_SOURCE_DIR}/cmake/gtest_suites.cmake
        BYPRODUCTS ${stem}.cmake
        VERBATIM)
    # A change to the script lists the tests again.
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/gtest_suites.cmake)
    # CTest reads the list once it is written; until the program is built there are no tests to list.
    file(WRITE "${stem}_include.cmake" "if(EXISTS [==[${stem}.cmake]==])\n  include([==[${stem}.cmake]==])\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${stem}_include.cmake")
endfunction()

# brenvik_benchmark(NAME SOURCES ... [DEPS ...]): built with the project, never run by ctest.
function(brenvik_benchmark name)
    if(NOT BRENVIK_BUILD_BENCHMARKS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    brenvik_check_deps(${name} ${ARG_DEPS})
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
    brenvik_check_deps(${name} ${ARG_DEPS})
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

# Paths the build hands to code by definitions are relative, so that an object reads the same in every clone
# and the compiler cache reuses it in another folder: files of the checkout relative to its root (a plain
# "tools/standins/cloud/fixtures", or brenvik_source_relative), build outputs relative to the build folder (a
# plain "shots", or $<PATH:RELATIVE_PATH,$<TARGET_FILE:program>,${PROJECT_BINARY_DIR}> for a program, defined
# later or not). Test code resolves them with platform::testing::sourcePath() and buildPath().
# brenvik_source_relative(OUT path): `path`, a file or folder of the checkout, relative to its root.
function(brenvik_source_relative out path)
    cmake_path(SET absolute NORMALIZE "${path}")
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${absolute})
    set(${out} "${relative}" PARENT_SCOPE)
endfunction()

# brenvik_fragment_library(NAME PREFIX prefix URI uri TESTS program AREAS ... DEPS ... IMPORTS ...
#                          [INCLUDE_FOLDERS ...])
# A UI library made of areas, called from <folder>/ui/CMakeLists.txt, where qt_add_qml_module wants the
# library and its QML module. Each area's fragment <folder>/<area>.cmake appends to <prefix>_sources and
# <prefix>_tests (named from <folder>), <prefix>_qml (named from ui/), <prefix>_deps (which start as DEPS),
# <prefix>_test_deps and <prefix>_after: functions the fragment defers until the library and its tests exist
# (benchmarks, definitions), which run in here and so see <prefix>_dir and what the fragments set. The
# fragments are included here, not in the caller's scope, so those calls find their variables. The test
# program starts the cloud stand-in and saves its pictures in <prefix>_pngs. INCLUDE_FOLDERS are subfolders
# of <folder> whose headers the generated type registration includes by their bare names.
function(brenvik_fragment_library fragments_NAME)
    cmake_parse_arguments(fragments "" "PREFIX;URI;TESTS" "AREAS;DEPS;IMPORTS;INCLUDE_FOLDERS" ${ARGN})
    find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Qml Quick QuickControls2 Test)
    # Beside the engine UI's modules, so the QML tools find the kit and the modules these views import.
    set(QT_QML_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/harlune_ui/qml)

    set(fragments_dir ${CMAKE_CURRENT_SOURCE_DIR}/..)
    set(${fragments_PREFIX}_dir ${fragments_dir})
    set(${fragments_PREFIX}_sources)
    set(${fragments_PREFIX}_qml)
    set(${fragments_PREFIX}_tests)
    set(${fragments_PREFIX}_deps ${fragments_DEPS})
    set(${fragments_PREFIX}_test_deps)
    set(${fragments_PREFIX}_after)
    foreach(fragments_area IN LISTS fragments_AREAS)
        include(${fragments_dir}/${fragments_area}.cmake OPTIONAL)
    endforeach()
    if(NOT ${fragments_PREFIX}_sources)
        return()
    endif()
    list(TRANSFORM ${fragments_PREFIX}_sources PREPEND ${fragments_dir}/)
    list(TRANSFORM ${fragments_PREFIX}_tests PREPEND ${fragments_dir}/)

    brenvik_library(${fragments_NAME}
        SOURCES ${${fragments_PREFIX}_sources}
        DEPS ${${fragments_PREFIX}_deps})
    harlune_ui_qml_module(${fragments_NAME}
        URI ${fragments_URI}
        IMPORTS ${fragments_IMPORTS}
        QML_FILES ${${fragments_PREFIX}_qml})
    list(TRANSFORM fragments_INCLUDE_FOLDERS PREPEND ${fragments_dir}/)
    target_include_directories(${fragments_NAME} PRIVATE ${fragments_dir} ${fragments_INCLUDE_FOLDERS})
    brenvik_generated_objects_without_moc(${fragments_NAME})

    if(${fragments_PREFIX}_tests)
        brenvik_tests(${fragments_TESTS}
            SOURCES ${${fragments_PREFIX}_tests}
            DEPS ${fragments_NAME} harlune_ui_testing platform_testing brenvik_remote_testing
                 ${${fragments_PREFIX}_test_deps}
            DEFINITIONS
                CLOUD_STANDIN_PATH="$<PATH:RELATIVE_PATH,$<TARGET_FILE:brenvik-cloud-standin>,${PROJECT_BINARY_DIR}>"
                CLOUD_STANDIN_FIXTURES="tools/standins/cloud/fixtures"
                CLOUD_STANDIN_CONTRACTS="tools/standins/cloud/contract"
                PAGE_PNG_DIR="${fragments_PREFIX}_pngs"
                PAGE_QML_MODULE="${fragments_URI}"
            CUSTOM_MAIN)
        # The stand-in is built before the tests that start it.
        add_dependencies(${fragments_TESTS} brenvik-cloud-standin)
    endif()

    foreach(fragments_call IN LISTS ${fragments_PREFIX}_after)
        cmake_language(CALL ${fragments_call})
    endforeach()
endfunction()
