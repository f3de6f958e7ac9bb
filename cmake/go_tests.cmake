# Go programs the engine ships as source are tested by `go test` under CTest: off the network (no module
# proxy, no checksum database), with the build and module caches inside the build folder.
find_program(BRENVIK_GO go)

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
               GOCACHE=${CMAKE_BINARY_DIR}/go/cache GOMODCACHE=${CMAKE_BINARY_DIR}/go/mod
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
