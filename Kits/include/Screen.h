#ifndef _SCREEN_H
#define _SCREEN_H

#include <Rect.h>
#include <SupportDefs.h>

class BWindow;

struct screen_id { int32 id; };
extern const screen_id B_MAIN_SCREEN_ID;

// One of the desktop's screens, as the display knows it now: its frame in
// desktop coordinates, less what the desktop keeps for its own panels.
class BScreen {
public:
								BScreen(screen_id id = B_MAIN_SCREEN_ID);
	// The screen that holds most of the window (the main one when none
	// does).
								BScreen(BWindow* window);
								~BScreen();

			bool				IsValid() const;
			status_t			SetToNext();
			screen_id			ID() const;
			BRect				Frame() const;

private:
			void				_SetTo(int32 index);

			int32				fIndex;
			BRect				fFrame;
};

#endif	// _SCREEN_H
