/*
 * Runs one VorlaSoundSummary read in a low-priority thread and sends its outcome as a message.
 * Start() hands the thread a pointer to this object, so the object must outlive it, which the
 * destructor ensures. The atomic flag is what Cancel() and the running read share.
 */
#include "VoSoundSummariser.h"

#include <Message.h>

#include "VoSoundSummary.h"

const char* const VorlaSoundSummariser::kLineField = "line";
const char* const VorlaSoundSummariser::kChannelsField = "channels";
const char* const VorlaSoundSummariser::kEnvelopeField = "envelope";


VorlaSoundSummariser::VorlaSoundSummariser(const BMessenger& target,
	const std::string& path)
	:
	fTarget(target),
	fPath(path),
	fCancelled(false),
	fThread(B_BAD_THREAD_ID)
{
}


VorlaSoundSummariser::~VorlaSoundSummariser()
{
	// Cancelled first, or the wait would last for the whole file.
	Cancel();
	Wait();
}


status_t
VorlaSoundSummariser::Start()
{
	// Refused until Wait() has cleared the last thread.
	if (fThread >= 0)
		return B_NOT_ALLOWED;
	thread_id thread = spawn_thread(SummariseStub, "sound summary",
		B_LOW_PRIORITY, this);
	if (thread < 0)
		return thread;
	status_t status = resume_thread(thread);
	if (status != B_OK) {
		// The thread never ran, so it is removed and reaped here; fThread stays unset and Wait()
		// returns at once.
		kill_thread(thread);
		wait_for_thread(thread, NULL);
		return status;
	}
	fThread = thread;
	return B_OK;
}


void
VorlaSoundSummariser::Cancel()
{
	fCancelled = true;
}


void
VorlaSoundSummariser::Wait()
{
	if (fThread < 0)
		return;
	while (wait_for_thread(fThread, NULL) == B_INTERRUPTED) {
	}
	fThread = B_BAD_THREAD_ID;
}


int32
VorlaSoundSummariser::SummariseStub(void* summariser)
{
	static_cast<VorlaSoundSummariser*>(summariser)->Summarise();
	return 0;
}


void
VorlaSoundSummariser::Summarise()
{
	VorlaSoundSummary summary;
	const status_t status = summary.Read(fPath.c_str(),
		VorlaSoundSummary::kDefaultBuckets, &fCancelled);
	// The flag is tested again because it may be set after the last block was read. Other errors
	// go on, as their line says what failed.
	if (status == B_ENTRY_NOT_FOUND || status == B_CANCELED
		|| fCancelled.load())
		return;
	BMessage message(kMsgSoundSummary);
	message.AddString(kLineField, summary.Line().c_str());
	const std::vector<float>& envelope = summary.Envelope();
	if (status == B_OK && !envelope.empty()) {
		message.AddInt32(kChannelsField, summary.Channels());
		message.AddData(kEnvelopeField, B_RAW_TYPE, envelope.data(),
			(ssize_t)(envelope.size() * sizeof(float)), false);
	}
	fTarget.SendMessage(&message);
}
