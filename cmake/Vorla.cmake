# Adds each listed folder that has a CMakeLists.txt, so that parts of the tree
# can arrive one at a time.
function(vorla_add_subdirectories)
	foreach(dir IN LISTS ARGN)
		if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
			add_subdirectory(${dir})
		endif()
	endforeach()
endfunction()

# vorla_add_test_files(LIBS lib...): one test program per *Test.cpp in the
# calling folder, named after the folder and the file, run by CTest.
function(vorla_add_test_files)
	cmake_parse_arguments(T "" "TIMEOUT" "LIBS;ENVIRONMENT" ${ARGN})
	if(NOT T_TIMEOUT)
		set(T_TIMEOUT 300)
	endif()
	file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
	string(REPLACE "/" "_" prefix "${rel}")
	file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
	foreach(src IN LISTS sources)
		get_filename_component(name ${src} NAME_WE)
		set(target ${prefix}_${name})
		add_executable(${target} ${src})
		target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
		target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
		gtest_discover_tests(${target}
			DISCOVERY_MODE PRE_TEST
			DISCOVERY_TIMEOUT 60
			PROPERTIES
				TIMEOUT ${T_TIMEOUT}
				ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENVIRONMENT}")
	endforeach()
endfunction()
