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
# The tests' desktop: one screen of 1920 x 1200, as Qt's offscreen platform
# reads it (its own default is 800 x 600, where windows placed as on a
# desktop would be moved to stay on it).
set(VORLA_TEST_SCREENS ${PROJECT_BINARY_DIR}/test-screens.json)
file(WRITE ${VORLA_TEST_SCREENS} "{\"screens\": [{\"name\": \"desktop\", \"x\": 0, \"y\": 0, \"width\": 1920, \"height\": 1200}]}\n")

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
				ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${VORLA_TEST_SCREENS};${T_ENVIRONMENT}")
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

# What `target` links itself, privately or in its interface, each item as
# it names a target or a library: $<LINK_ONLY:X>, $<BUILD_INTERFACE:X> and
# the like give what they name; other generator expressions are left out.
function(_vorla_direct_links target resultVar)
	get_target_property(aliased ${target} ALIASED_TARGET)
	if(aliased)
		set(target ${aliased})
	endif()
	get_target_property(type ${target} TYPE)
	set(raw)
	if(NOT type STREQUAL "INTERFACE_LIBRARY")
		get_target_property(direct ${target} LINK_LIBRARIES)
		if(direct)
			list(APPEND raw ${direct})
		endif()
	endif()
	get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
	if(interface)
		list(APPEND raw ${interface})
	endif()
	set(items)
	foreach(item IN LISTS raw)
		string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" item "${item}")
		if(NOT item STREQUAL "" AND NOT item MATCHES "^\\$<")
			list(APPEND items ${item})
		endif()
	endforeach()
	set(${resultVar} ${items} PARENT_SCOPE)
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

	_vorla_direct_links(${target} items)
	foreach(item IN LISTS items)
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

# The targets `target` stands on: every target it links, directly or through
# others, publicly or not.
function(_vorla_link_closure target resultVar)
	set(pending ${target})
	set(closure)
	while(pending)
		list(POP_FRONT pending current)
		_vorla_direct_links(${current} items)
		foreach(item IN LISTS items)
			if(TARGET ${item} AND NOT item IN_LIST closure)
				list(APPEND closure ${item})
				list(APPEND pending ${item})
			endif()
		endforeach()
	endwhile()
	set(${resultVar} ${closure} PARENT_SCOPE)
endfunction()

# The files of `target` that its includes are read from, as absolute paths:
# its sources, and beside each source the header of the same name. What it
# owns is these headers and the headers among its sources.
function(_vorla_owned_files target filesVar headersVar)
	get_target_property(sources ${target} SOURCES)
	get_target_property(dir ${target} SOURCE_DIR)
	set(files)
	set(headers)
	if(NOT sources)
		set(sources)
	endif()
	foreach(source IN LISTS sources)
		if(source MATCHES "^\\$<")
			continue()
		endif()
		if(NOT IS_ABSOLUTE "${source}")
			set(source "${dir}/${source}")
		endif()
		list(APPEND files "${source}")
		if(source MATCHES "\\.(h|hpp)$")
			list(APPEND headers "${source}")
		else()
			string(REGEX REPLACE "\\.[^./]+$" ".h" header "${source}")
			if(EXISTS "${header}")
				list(APPEND files "${header}")
				list(APPEND headers "${header}")
			endif()
		endif()
	endforeach()
	list(REMOVE_DUPLICATES files)
	set(${filesVar} ${files} PARENT_SCOPE)
	set(${headersVar} ${headers} PARENT_SCOPE)
endfunction()

# vorla_require_includes_go_down(target...): each header of the listed
# targets belongs to the target that builds its source (or lists it); a
# target may include by a quoted name only its own headers and those of the
# targets it stands on, never one of a target above it or beside it. The
# first include that goes up stops the configuration, naming both. Includes
# of headers no listed target owns (the kits', the platform's) are not
# judged here.
function(vorla_require_includes_go_down)
	set(targets)
	foreach(target IN LISTS ARGN)
		if(TARGET ${target})
			list(APPEND targets ${target})
		endif()
	endforeach()
	foreach(target IN LISTS targets)
		_vorla_owned_files(${target} files headers)
		foreach(header IN LISTS headers)
			get_filename_component(name "${header}" NAME)
			get_property(owner GLOBAL PROPERTY _VORLA_OWNER_${name})
			if(owner AND NOT owner STREQUAL target)
				message(FATAL_ERROR "${name} belongs to both ${owner} and "
					"${target}: a header has one owner")
			endif()
			set_property(GLOBAL PROPERTY _VORLA_OWNER_${name} ${target})
		endforeach()
	endforeach()
	foreach(target IN LISTS targets)
		_vorla_owned_files(${target} files headers)
		_vorla_link_closure(${target} below)
		foreach(file IN LISTS files)
			file(STRINGS "${file}" lines
				REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+\"")
			foreach(line IN LISTS lines)
				string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*"
					"\\1" name "${line}")
				get_property(owner GLOBAL PROPERTY _VORLA_OWNER_${name})
				if(NOT owner OR owner STREQUAL target OR owner IN_LIST below)
					continue()
				endif()
				message(FATAL_ERROR "${file} includes \"${name}\" of ${owner}, "
					"which ${target} does not stand on: an include goes up "
					"(or sideways); move the code down, or give ${target} "
					"an interface below it")
			endforeach()
		endforeach()
	endforeach()
endfunction()
