# Go programs the engine ships as source are tested by `go test` under CTest: off the network (no module
# proxy, no checksum database), with the module cache inside the build folder. The build cache is Go's own
# (GOCACHE, or the user's cache folder): it is keyed by content like the compiler cache, so a clone in another
# folder reuses the standard library and packages another built, which took a fresh build folder half a
# minute of CPU.
find_program(BRENVIK_GO go)
if(BRENVIK_GO)
    execute_process(COMMAND ${BRENVIK_GO} env GOCACHE OUTPUT_VARIABLE BRENVIK_GOCACHE
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
# Only a folder Go can write to: without one ("off", or a read-only home) the cache is in the build folder.
set(brenvik_gocache_writable OFF)
if(BRENVIK_GOCACHE AND NOT BRENVIK_GOCACHE STREQUAL "off")
    set(brenvik_gocache_probe ${BRENVIK_GOCACHE}/brenvik-write-check)
    execute_process(COMMAND ${CMAKE_COMMAND} -E make_directory ${BRENVIK_GOCACHE}
                    RESULT_VARIABLE brenvik_gocache_made OUTPUT_QUIET ERROR_QUIET)
    execute_process(COMMAND ${CMAKE_COMMAND} -E touch ${brenvik_gocache_probe}
                    RESULT_VARIABLE brenvik_gocache_wrote OUTPUT_QUIET ERROR_QUIET)
    file(REMOVE ${brenvik_gocache_probe})
    if(brenvik_gocache_made EQUAL 0 AND brenvik_gocache_wrote EQUAL 0)
        set(brenvik_gocache_writable ON)
    endif()
endif()
if(NOT brenvik_gocache_writable)
    set(BRENVIK_GOCACHE ${CMAKE_BINARY_DIR}/go/cache)
endif()
# The same cache for the C++ tests that build the Go programs, as test code takes paths: relative to the build
# folder when it lies there, so that their objects read the same in every clone.
cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${BRENVIK_GOCACHE} NORMALIZE brenvik_gocache_in_build)
if(brenvik_gocache_in_build)
    cmake_path(RELATIVE_PATH BRENVIK_GOCACHE BASE_DIRECTORY ${CMAKE_BINARY_DIR} OUTPUT_VARIABLE BRENVIK_TEST_GOCACHE)
else()
    set(BRENVIK_TEST_GOCACHE ${BRENVIK_GOCACHE})
endif()

# brenvik_go_tests(NAME SOURCE_DIR [TAGS tags] [PACKAGES ./...] [LOCKS lock])
# One CTest test NAME that runs `go test` on the module in SOURCE_DIR, and NAME_gofmt that checks its
# formatting.
function(brenvik_go_tests name dir)
    cmake_parse_arguments(ARG "" "TAGS;LOCKS" "PACKAGES" ${ARGN})
    if(NOT BRENVIK_GO)
        message(WARNING "go not found: ${name} is not tested")
        return()
    endif()
    if(NOT ARG_PACKAGES)
        set(ARG_PACKAGES ./...)
    endif()
    set(tags "")
    if(ARG_TAGS)
        set(tags -tags ${ARG_TAGS})
    endif()
    # The sanitizer build (scripts/test_asan.sh) runs them under the race detector as well (docs/building.md
    # says why the gate does not), with room for its slowdown.
    set(race "")
    set(timeout 300)
    if(CMAKE_BUILD_TYPE STREQUAL "Asan")
        set(race -race)
        set(timeout 900)
    endif()
    add_test(NAME ${name} COMMAND ${BRENVIK_GO} test -count=1 ${race} ${tags} ${ARG_PACKAGES}
             WORKING_DIRECTORY ${dir})
    set(go_env GOFLAGS=-mod=mod GOPROXY=off GOSUMDB=off GOTOOLCHAIN=local
               GOCACHE=${BRENVIK_GOCACHE} GOMODCACHE=${CMAKE_BINARY_DIR}/go/mod
               GOPATH=${CMAKE_BINARY_DIR}/go/path HL_TEST_BUILD_DIR=${CMAKE_BINARY_DIR}/go/${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} ENVIRONMENT "${go_env}")
    if(ARG_LOCKS)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${ARG_LOCKS})
    endif()
    if(NOT ARG_TAGS)
        find_program(BRENVIK_GOFMT gofmt PATHS /usr/lib/go/bin)
        if(BRENVIK_GOFMT)
            add_test(NAME ${name}_gofmt COMMAND ${CMAKE_COMMAND} -DGOFMT=${BRENVIK_GOFMT} -DDIR=${dir}
                                                -P ${PROJECT_SOURCE_DIR}/cmake/check_gofmt.cmake)
        endif()
    endif()
endfunction()
