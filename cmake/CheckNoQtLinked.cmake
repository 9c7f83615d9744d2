# cmake -DPROGRAM=path [-DEXPECT_QT=ON] -P CheckNoQtLinked.cmake
# Fails when the built program loads a Qt library (by ldd), or, with
# EXPECT_QT, when it loads none: the check's own control.
if(NOT EXISTS "${PROGRAM}")
	message(FATAL_ERROR "${PROGRAM}: no such program")
endif()
execute_process(COMMAND ldd "${PROGRAM}"
	RESULT_VARIABLE result OUTPUT_VARIABLE libraries ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
	message(FATAL_ERROR "ldd ${PROGRAM} failed: ${errors}")
endif()
string(REGEX MATCHALL "libQt[0-9]*[A-Za-z]+[.]so[^ \t\n]*" qt "${libraries}")
if(EXPECT_QT)
	if(NOT qt)
		message(FATAL_ERROR "${PROGRAM} loads no Qt library, yet it should")
	endif()
	message(STATUS "${PROGRAM} loads ${qt}, as it should")
elseif(qt)
	message(FATAL_ERROR "${PROGRAM} loads ${qt}: it must not link Qt")
endif()
