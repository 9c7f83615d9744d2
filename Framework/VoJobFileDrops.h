#ifndef VO_JOB_FILE_DROPS_H
#define VO_JOB_FILE_DROPS_H

#include <vector>

#include <DropTypes.h>
#include <SupportDefs.h>

class BMessage;
struct entry_ref;

// Job files dropped on any window of the shell open as File > Open opens
// them: the application gets them, so that a job already open comes to the
// front and the recent list learns of it. A job file is one even where it
// is dropped on a file field.
class VorlaJobFileDrops {
public:
	// What a window declares it takes for job files.
	static BDropTypes Types();
	// Hands the job files among the drop's refs to the application and
	// gives back the others, in their order; how many went is returned.
	static int32 Open(const BMessage& drop, std::vector<entry_ref>* others);
};

#endif	// VO_JOB_FILE_DROPS_H
