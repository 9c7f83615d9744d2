#include "VoTextViewSource.h"

#include <string.h>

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
	return fView.TextLength();
}


size_t
VorlaTextViewSource::Read(int64 offset, char* buffer, size_t size) const
{
	int64 length = Length();
	if (offset < 0 || offset >= length)
		return 0;
	size_t count = (size_t)std::min((int64)size, length - offset);
	memcpy(buffer, fView.Text() + offset, count);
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
