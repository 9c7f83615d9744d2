# What `cmake --install` and `cpack -G DEB` put where. Included at the end of
# the top-level CMakeLists.txt, so that every target is known by then.
#
#   <prefix>/lib/vorla-shell/   vorla-shell, vorla-job, vorla-dry-run and
#                               vorla-run-keeper, under which every run goes;
#                               the shell runs the engine "vorla" from here
#   <prefix>/bin/               links to vorla-shell and vorla-job
#   <prefix>/share/applications, share/mime/packages, share/icons/hicolor
#                               the desktop entry, the file types, the icons
#
# The kits are static libraries inside the programs: nothing else to install.

set(VORLA_VERSION 1.5.0)
set(VORLA_PROGRAM_DIR lib/vorla-shell)
set(VORLA_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/desktop)

set(vorla_linked_programs vorla-job)
if(TARGET vorla-shell)
	list(PREPEND vorla_linked_programs vorla-shell)
endif()

set(vorla_link_dir ${PROJECT_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${vorla_link_dir})
foreach(program IN LISTS vorla_linked_programs)
	install(TARGETS ${program} RUNTIME DESTINATION ${VORLA_PROGRAM_DIR}
		COMPONENT vorla)
	# Relative, so that the links hold in a staging directory and a package.
	file(CREATE_LINK ../${VORLA_PROGRAM_DIR}/${program}
		${vorla_link_dir}/${program} SYMBOLIC)
	install(FILES ${vorla_link_dir}/${program} DESTINATION bin
		COMPONENT vorla)
endforeach()

install(FILES ${VORLA_DESKTOP_DIR}/vorla-shell.desktop
	DESTINATION share/applications COMPONENT vorla)
install(FILES ${VORLA_DESKTOP_DIR}/vorla-shell.xml
	DESTINATION share/mime/packages COMPONENT vorla)

set(vorla_icon_dir share/icons/hicolor)
foreach(size 16 22 24 32 48 64 128 256)
	set(from ${VORLA_DESKTOP_DIR}/icons/${size}x${size})
	install(FILES ${from}/vorla-shell.png
		DESTINATION ${vorla_icon_dir}/${size}x${size}/apps COMPONENT vorla)
	install(FILES ${from}/application-x-kel-vorla.png
		${from}/text-x-vorla-orchestra.png ${from}/text-x-vorla-score.png
		DESTINATION ${vorla_icon_dir}/${size}x${size}/mimetypes
		COMPONENT vorla)
endforeach()
set(from ${VORLA_DESKTOP_DIR}/icons/scalable)
install(FILES ${from}/vorla-shell.svg
	DESTINATION ${vorla_icon_dir}/scalable/apps COMPONENT vorla)
install(FILES ${from}/application-x-kel-vorla.svg
	${from}/text-x-vorla-orchestra.svg ${from}/text-x-vorla-score.svg
	DESTINATION ${vorla_icon_dir}/scalable/mimetypes COMPONENT vorla)

# The Debian package. Installing the desktop entry, the MIME package and the
# icons into /usr/share activates the dpkg triggers of desktop-file-utils,
# shared-mime-info and the icon cache, which rebuild their databases; the
# package's own maintainer script only tidies the engine link on purge.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorla-shell)
set(CPACK_PACKAGE_VERSION ${VORLA_VERSION})
set(CPACK_PACKAGE_VENDOR "Vorla shell maintainers")
set(CPACK_PACKAGE_CONTACT
	"Vorla shell maintainers <maintainers@users.noreply.c-seed-bd8cf6e6.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
	"graphical shell for the Vorla sound-synthesis engine")
# The body below the summary line; CPack indents it as Debian wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
	"Edit synthesis and analysis jobs of the Vorla engine in editor windows,
save them as job files, run the engine for a job on a pseudo-terminal and
follow its output in a transcript window. vorla-job shows, edits and runs
job files from a terminal. The dry-run engine vorla-dry-run prints the
command line, environment and directory a run would get.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by Qt at run time, so dpkg-shlibdeps cannot see it.
if(TARGET vorla-shell)
	set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${VORLA_DESKTOP_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
