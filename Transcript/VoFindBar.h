#ifndef VO_FIND_BAR_H
#define VO_FIND_BAR_H

#include <View.h>

class BBox;
class BButton;
class BTextControl;

// The transcript's find field, with buttons for the previous and the next
// match and a word on how the last search went. Enter in the field and
// "Next" send kMsgFindNext, "Previous" kMsgFindPrevious, to the window.
class VorlaFindBar : public BView {
public:
	VorlaFindBar(BRect frame, uint32 findNext, uint32 findPrevious);

	// Focuses the field with its text selected, so that typing replaces it.
	void Activate();
	const char* Pattern() const;
	void SetStatus(const char* status);
	const char* Status() const;

	static const char* const kFieldName;
	static const char* const kStatusName;

private:
	BTextControl* fField;
	BButton* fPrevious;
	BButton* fNext;
	BBox* fStatus;
};

#endif	// VO_FIND_BAR_H
