#ifndef VO_TEXT_VIEW_SOURCE_H
#define VO_TEXT_VIEW_SOURCE_H

#include "VoTextSource.h"

class BTextView;

// A text view's text and runs as a text source, read in pieces however long
// the text is; used in the view's window thread, under its lock.
class VorlaTextViewSource : public VorlaTextSource {
public:
	explicit VorlaTextViewSource(const BTextView& view);

	virtual int64 Length() const;
	virtual size_t Read(int64 offset, char* buffer, size_t size) const;
	virtual void GetColors(int64 start, int64 end,
		std::vector<rgb_color>& colors) const;

private:
	const BTextView& fView;
};

#endif	// VO_TEXT_VIEW_SOURCE_H
