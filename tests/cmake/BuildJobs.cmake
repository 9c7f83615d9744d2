# cmake -DSCRIPT=.../scripts/build -P BuildJobs.cmake
# scripts/build chooses at most 4 jobs itself, obeys an explicit VORLA_JOBS,
# and refuses one that is no positive number.
execute_process(COMMAND nproc OUTPUT_VARIABLE cores OUTPUT_STRIP_TRAILING_WHITESPACE)
if(cores GREATER 4)
	set(cores 4)
endif()

set(failures 0)
foreach(case IN ITEMS "--unset=VORLA_JOBS|0|${cores}" "VORLA_JOBS=8|0|8"
		"VORLA_JOBS=1|0|1" "VORLA_JOBS=16|0|16" "VORLA_JOBS=0|2|-"
		"VORLA_JOBS=two|2|-" "VORLA_JOBS=-3|2|-")
	string(REPLACE "|" ";" fields "${case}")
	list(GET fields 0 setting)
	list(GET fields 1 expectedStatus)
	list(GET fields 2 expectedJobs)
	if(expectedJobs STREQUAL "-")
		set(expectedJobs "")
	endif()
	execute_process(COMMAND ${CMAKE_COMMAND} -E env ${setting} bash ${SCRIPT} jobs
		RESULT_VARIABLE status OUTPUT_VARIABLE jobs ERROR_VARIABLE errors
		OUTPUT_STRIP_TRAILING_WHITESPACE)
	if(NOT status EQUAL expectedStatus OR NOT "${jobs}" STREQUAL "${expectedJobs}")
		message(SEND_ERROR "${setting}: status ${status} and '${jobs}', "
			"expected ${expectedStatus} and '${expectedJobs}' (${errors})")
		math(EXPR failures "${failures} + 1")
	endif()
endforeach()
if(failures GREATER 0)
	message(FATAL_ERROR "${failures} case(s) failed")
endif()
