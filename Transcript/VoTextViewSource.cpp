/*
 * Serves a BTextView's text and run colours by offset, asking the view anew on each call.
 */
#include "VoTextViewSource.h"

#include <algorithm>

#include <TextView.h>


VorlaTextViewSource::VorlaTextViewSource(const BTextView& view)
	:
	fView(view)
{
}


int64
VorlaTextViewSource::Length() const
{
	return fView.TextLength64();
}


// The view ends what it copies with a NUL, which takes the buffer's last
// byte.
size_t
VorlaTextViewSource::Read(int64 offset, char* buffer, size_t size) const
{
	int64 length = Length();
	if (offset < 0 || offset >= length || size == 0)
		return 0;
	// One byte leaves no room beside the NUL: the count below would be 0, which ReadFully takes
	// for the end.
	if (size == 1) {
		char pair[2];
		fView.GetText(offset, 1, pair);
		buffer[0] = pair[0];
		return 1;
	}
	// With 50 bytes left, a size of 10 gives 9, and ReadFully gets the tenth through the pair.
	size_t count = (size_t)std::min((int64)size - 1, length - offset);
	fView.GetText(offset, (int64)count, buffer);
	return count;
}


void
VorlaTextViewSource::GetColors(int64 start, int64 end,
	std::vector<rgb_color>& colors) const
{
	colors.clear();
	if (end <= start)
		return;
	text_run_array* runs = fView.RunArray((int32)start, (int32)end);
	if (runs == NULL)
		return;
	for (int32 i = 0; i < runs->count; i++)
		colors.push_back(runs->runs[i].color);
	BTextView::FreeRunArray(runs);
}
