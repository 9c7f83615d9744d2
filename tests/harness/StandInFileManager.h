#ifndef VORLA_STAND_IN_FILE_MANAGER_H
#define VORLA_STAND_IN_FILE_MANAGER_H

// A stand-in file manager on a test's own bus: owns
// org.freedesktop.FileManager1 and records the arguments of each ShowItems
// call, answering it as a file manager does. Header only, free of Qt.

#include "StandInService.h"

namespace harness {

class StandInFileManager : public StandInService {
public:
	explicit StandInFileManager(const std::string& address)
		:
		StandInService(address, "org.freedesktop.FileManager1",
			"/org/freedesktop/FileManager1",
			"<node><interface name='org.freedesktop.FileManager1'>"
			"<method name='ShowItems'><arg type='as' direction='in'/>"
			"<arg type='s' direction='in'/></method>"
			"</interface></node>")
	{
	}
};

}	// namespace harness

#endif	// VORLA_STAND_IN_FILE_MANAGER_H
