# Adds each listed folder. A listed folder without a CMakeLists.txt is an
# error, not a part quietly left out of the build.
function(vorla_add_subdirectories)
	foreach(dir IN LISTS ARGN)
		if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
			message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir} is listed "
				"but has no CMakeLists.txt")
		endif()
		add_subdirectory(${dir})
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

# Whether `item`, a link item, names a Qt library: an imported Qt target
# (Qt6::Widgets) or a Qt library file or flag (libQt6Core.so, -lQt6Gui).
function(_vorla_is_qt item result)
	if(item MATCHES "^Qt[0-9]*::" OR item MATCHES "(^|[/:])(lib)?Qt[0-9]*[A-Z][A-Za-z]*([.]|$)"
		OR item MATCHES "^-lQt[0-9]*")
		set(${result} TRUE PARENT_SCOPE)
	else()
		set(${result} FALSE PARENT_SCOPE)
	endif()
endfunction()

# Walks what `target` links, through every target it reaches, and stops the
# configuration at the first Qt library, naming the chain that leads to it.
function(_vorla_walk_links target chain visitedVar)
	set(visited ${${visitedVar}})
	if(target IN_LIST visited)
		return()
	endif()
	list(APPEND visited ${target})
	set(${visitedVar} ${visited} PARENT_SCOPE)

	get_target_property(aliased ${target} ALIASED_TARGET)
	if(aliased)
		set(target ${aliased})
	endif()
	get_target_property(type ${target} TYPE)
	set(items)
	if(NOT type STREQUAL "INTERFACE_LIBRARY")
		get_target_property(direct ${target} LINK_LIBRARIES)
		if(direct)
			list(APPEND items ${direct})
		endif()
	endif()
	get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
	if(interface)
		list(APPEND items ${interface})
	endif()

	foreach(item IN LISTS items)
		# $<LINK_ONLY:X>, $<BUILD_INTERFACE:X> and the like: what they name.
		string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" item "${item}")
		if(item STREQUAL "" OR item MATCHES "^\\$<")
			continue()
		endif()
		_vorla_is_qt("${item}" isQt)
		if(isQt)
			message(FATAL_ERROR "${chain} -> ${item}: this target must not "
				"link Qt; only the display (Kits/display) and the windows may")
		endif()
		if(TARGET ${item})
			_vorla_walk_links(${item} "${chain} -> ${item}" visited)
		endif()
	endforeach()
	set(${visitedVar} ${visited} PARENT_SCOPE)
endfunction()

# vorla_require_no_qt(target...): fails the configuration when one of the
# targets that exist links a Qt library, directly or through others.
function(vorla_require_no_qt)
	foreach(target IN LISTS ARGN)
		if(TARGET ${target})
			set(visited)
			_vorla_walk_links(${target} ${target} visited)
		endif()
	endforeach()
endfunction()
