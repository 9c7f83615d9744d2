#include "VoJobFileDrops.h"

#include <AppDefs.h>
#include <Application.h>
#include <Entry.h>
#include <Message.h>
#include <Messenger.h>

#include "VoAbstractJob.h"


BDropTypes
VorlaJobFileDrops::Types()
{
	// Known by the type the shell writes, or by the content alone for a job
	// that lost its attributes on the way (a copy, an archive).
	return BDropTypes{ VorlaAbstractJob::kFileType, B_FLATTENED_MESSAGE_FILE };
}


int32
VorlaJobFileDrops::Open(const BMessage& drop, std::vector<entry_ref>* others)
{
	BDropTypes jobs = Types();
	BMessage open(B_REFS_RECEIVED);
	int32 opened = 0;
	entry_ref ref;
	for (int32 i = 0; drop.FindRef("refs", i, &ref) == B_OK; i++) {
		if (jobs.Takes(ref)) {
			open.AddRef("refs", &ref);
			opened++;
		} else if (others != NULL)
			others->push_back(ref);
	}
	if (opened > 0)
		BMessenger(be_app).SendMessage(&open);
	return opened;
}
