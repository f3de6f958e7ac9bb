# Fails when gofmt would change a Go file under DIR.
execute_process(COMMAND ${GOFMT} -l ${DIR} OUTPUT_VARIABLE unformatted RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT unformatted STREQUAL "")
    message(FATAL_ERROR "gofmt -l lists files to format:\n${unformatted}")
endif()
