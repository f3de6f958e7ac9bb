# moc follows every #include of a header to learn its macros, the standard library's headers too, which CMake
# puts on moc's include path with the compiler's other implicit folders. What moc writes never depends on those
# headers (Qt's own are found through Qt's folders), and reading them made each moc run three times slower:
# the moc runs were the largest part of a build whose objects all came from the cache. Every target's moc
# therefore goes through a wrapper that leaves those folders out.

set(brenvik_moc_wrapper ${CMAKE_BINARY_DIR}/brenvik_moc.sh)
get_target_property(brenvik_qt_moc Qt6::moc IMPORTED_LOCATION)
set(brenvik_moc_skipped "")
foreach(folder IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    string(APPEND brenvik_moc_skipped " | \"-I${folder}\"")
endforeach()
string(REGEX REPLACE "^ \\| " "" brenvik_moc_skipped "${brenvik_moc_skipped}")
file(CONFIGURE OUTPUT ${brenvik_moc_wrapper} @ONLY CONTENT [[#!/bin/sh
# Runs moc without the compiler's implicit include folders (written by cmake/moc.cmake).
for arg do
    shift
    case $arg in
        @brenvik_moc_skipped@) continue ;;
    esac
    set -- "$@" "$arg"
done
exec "@brenvik_qt_moc@" "$@"
]])
file(CHMOD ${brenvik_moc_wrapper} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)

# Gives every target below `folder` that runs moc the wrapper; called once all targets are defined.
function(brenvik_use_lighter_moc folder)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "UTILITY" OR type STREQUAL "INTERFACE_LIBRARY")
            continue()
        endif()
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${brenvik_moc_wrapper})
        endif()
    endforeach()
    get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(subfolder IN LISTS folders)
        brenvik_use_lighter_moc(${subfolder})
    endforeach()
endfunction()
