#ifndef VORLA_DISPLAY_WARM_UP_H
#define VORLA_DISPLAY_WARM_UP_H

// What Qt reads on first use and keeps for the whole process, read beside
// the display thread while the program starts, so that the first window
// does not wait for it. Qt reads whatever is not ready yet itself, as it
// would without this; a warm-up that cannot have its thread does nothing.

#include <thread>

namespace BPrivate {

class DisplayWarmUp {
public:
	// Before the QApplication is made: what needs no Qt.
			void				StartBeforeApplication();
	// Right after it is made, in the thread that made it.
			void				StartWithApplication();
	// As the event loop is about to begin, in the display thread: what Qt
	// only needs for windows. Not before, since a display that only
	// answers questions (a test's view measuring its font) ends without
	// its loop, and the process would unload the plugins being read.
			void				StartBesideEventLoop();
	// Before the QApplication is deleted.
			void				Wait();

private:
			std::thread			fFontConfiguration;
			std::thread			fResources;
			std::thread			fSessionBus;
};

}	// namespace BPrivate

#endif	// VORLA_DISPLAY_WARM_UP_H
