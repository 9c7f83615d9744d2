#ifndef COLOUR_RUNS_H
#define COLOUR_RUNS_H

#include <vector>

#include <Font.h>
#include <TextView.h>

struct ColourRun {
	int32		offset;
	rgb_color	color;
};


// A run array of the fixed font in the given colours, for BTextView's calls;
// freed with BTextView::FreeRunArray.
inline text_run_array*
colour_runs(const std::vector<ColourRun>& runs)
{
	text_run_array* array = BTextView::AllocRunArray((int32)runs.size());
	for (size_t i = 0; i < runs.size(); i++) {
		array->runs[i].offset = runs[i].offset;
		array->runs[i].font = *be_fixed_font;
		array->runs[i].color = runs[i].color;
	}
	return array;
}

#endif	// COLOUR_RUNS_H
