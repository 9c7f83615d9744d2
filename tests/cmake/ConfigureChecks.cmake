# cmake -DVORLA_CMAKE=.../Vorla.cmake -DWORK=dir -P ConfigureChecks.cmake
# Configures one small project per case and checks that it passes, or fails
# with the expected message.

set(failures 0)

# configure_case(NAME body SUCCEEDS|FAILS [message]) with body the project's
# CMakeLists.txt after its project() line; "sub/" folders listed in SUBDIRS
# get a CMakeLists.txt of their own.
function(configure_case name body outcome)
	set(expected "${ARGV3}")
	set(source ${WORK}/${name})
	file(REMOVE_RECURSE ${source} ${source}-build)
	file(WRITE ${source}/CMakeLists.txt
		"cmake_minimum_required(VERSION 3.25)\nproject(${name} C)\n"
		"include(${VORLA_CMAKE})\n${body}\n")
	file(WRITE ${source}/main.c "int main(void) { return 0; }\n")
	file(WRITE ${source}/present/CMakeLists.txt "")
	file(MAKE_DIRECTORY ${source}/empty)
	execute_process(COMMAND ${CMAKE_COMMAND} -S ${source} -B ${source}-build
		RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
	string(REGEX REPLACE "[ \t\r\n]+" " " err "${err}")
	if(outcome STREQUAL "SUCCEEDS" AND NOT result EQUAL 0)
		message(SEND_ERROR "${name}: should configure, failed: ${err}")
		math(EXPR failures "${failures} + 1")
	elseif(outcome STREQUAL "FAILS" AND result EQUAL 0)
		message(SEND_ERROR "${name}: should fail, configured")
		math(EXPR failures "${failures} + 1")
	elseif(outcome STREQUAL "FAILS" AND NOT err MATCHES "${expected}")
		message(SEND_ERROR "${name}: should say '${expected}', said: ${err}")
		math(EXPR failures "${failures} + 1")
	endif()
	set(failures ${failures} PARENT_SCOPE)
endfunction()

set(fakeQt "add_library(Qt6::Core INTERFACE IMPORTED)\nadd_library(Qt6::Widgets INTERFACE IMPORTED)\ntarget_link_libraries(Qt6::Widgets INTERFACE Qt6::Core)")

configure_case(NoQtAnywhere "${fakeQt}
add_library(model STATIC main.c)
add_executable(tool main.c)
target_link_libraries(tool PRIVATE model)
vorla_require_no_qt(tool absent_target)" SUCCEEDS)

configure_case(QtThroughAPrivateLinkOfAStaticLibrary "${fakeQt}
add_library(display STATIC main.c)
target_link_libraries(display PRIVATE Qt6::Widgets)
add_library(interface STATIC main.c)
target_link_libraries(interface PUBLIC display)
add_library(model STATIC main.c)
target_link_libraries(model PUBLIC interface)
add_executable(tool main.c)
target_link_libraries(tool PRIVATE model)
vorla_require_no_qt(tool)" FAILS "tool -> model -> interface -> display -> Qt6::Widgets: this target must not link Qt")

configure_case(QtThroughAnInterfaceLibrary "${fakeQt}
add_library(widgets INTERFACE)
target_link_libraries(widgets INTERFACE Qt6::Core)
add_executable(tool main.c)
target_link_libraries(tool PRIVATE widgets)
vorla_require_no_qt(tool)" FAILS "tool -> widgets -> Qt6::Core")

configure_case(QtAsALibraryFile "
add_executable(tool main.c)
target_link_libraries(tool PRIVATE /usr/lib/x86_64-linux-gnu/libQt6Gui.so.6)
vorla_require_no_qt(tool)" FAILS "tool -> /usr/lib/x86_64-linux-gnu/libQt6Gui.so.6")

configure_case(ListedFolderWithItsCMakeLists "
vorla_add_subdirectories(present)" SUCCEEDS)

configure_case(ListedFolderWithoutCMakeLists "
vorla_add_subdirectories(present empty)" FAILS "empty is listed but has no CMakeLists.txt")

configure_case(ListedFolderThatIsMissing "
vorla_add_subdirectories(missing)" FAILS "missing is listed but has no CMakeLists.txt")

# A base, a model that stands on it, and a tool on top; `plant` is written
# into base.c.
function(layered_sources plant)
	set(layers "
file(WRITE \${CMAKE_SOURCE_DIR}/base.h \"int base(void);\\n\")
file(WRITE \${CMAKE_SOURCE_DIR}/base.c \"#include \\\"base.h\\\"\\n${plant}\\nint base(void) { return 0; }\\n\")
file(WRITE \${CMAKE_SOURCE_DIR}/model.h \"int model(void);\\n\")
file(WRITE \${CMAKE_SOURCE_DIR}/model.c \"#include \\\"model.h\\\"\\n#include \\\"base.h\\\"\\nint model(void) { return base(); }\\n\")
file(WRITE \${CMAKE_SOURCE_DIR}/tool.c \"#include \\\"model.h\\\"\\n#include <stdio.h>\\n#include \\\"unowned.h\\\"\\nint main(void) { return model(); }\\n\")
add_library(base STATIC base.c)
add_library(model STATIC model.c)
target_link_libraries(model PRIVATE base)
add_executable(tool tool.c)
target_link_libraries(tool PRIVATE model)
add_library(sibling STATIC model.c)" PARENT_SCOPE)
endfunction()

layered_sources("")
configure_case(IncludesThatGoDown "${layers}
vorla_require_includes_go_down(base model tool absent_target)" SUCCEEDS)

layered_sources("#include \\\"model.h\\\"")
configure_case(AnIncludeThatGoesUp "${layers}
vorla_require_includes_go_down(base model tool)" FAILS
	"base.c includes \"model.h\" of model, which base does not stand on: an include goes up")

layered_sources("")
configure_case(AHeaderWithTwoOwners "${layers}
vorla_require_includes_go_down(base model sibling)" FAILS
	"model.h belongs to both model and sibling")

if(failures GREATER 0)
	message(FATAL_ERROR "${failures} configure check(s) failed")
endif()
