# Runs the bench over a fresh data folder without an AI source and checks that it refuses to start.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home)
set(ENV{HOME} ${WORK}/home)
execute_process(
    COMMAND ${PROGRAM} --data ${WORK}/data --pick quick --lanes 2
    RESULT_VARIABLE code
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 100)
if(NOT code EQUAL 2)
    message(FATAL_ERROR "exit code ${code}, not 2\nstdout: ${out}\nstderr: ${err}")
endif()
string(FIND "${err}" "Set up the AI first (Settings)." found)
if(found EQUAL -1)
    message(FATAL_ERROR "no reason on standard error\nstdout: ${out}\nstderr: ${err}")
endif()
if(NOT out STREQUAL "")
    message(FATAL_ERROR "a run that did not start printed: ${out}")
endif()
if(NOT EXISTS ${WORK}/data/harlune.db)
    message(FATAL_ERROR "the engine did not open its database in the data folder")
endif()

# Wrong arguments are refused before anything starts.
foreach(wrong "--lanes;5" "--pick;nothing" "--pick;app" "--cases;${WORK}/no-such-folder")
    execute_process(COMMAND ${PROGRAM} --data ${WORK}/data ${wrong}
        RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
    if(NOT code EQUAL 2 OR err STREQUAL "")
        message(FATAL_ERROR "${wrong}: exit code ${code}, stderr: ${err}")
    endif()
endforeach()
