#ifndef VO_SOUND_SUMMARISER_H
#define VO_SOUND_SUMMARISER_H

#include <atomic>
#include <string>

#include <Messenger.h>
#include <OS.h>

// Sums up a sound file in a thread of its own and posts the result to a
// messenger: kMsgSoundSummary with "line" (the summary line) and, when the
// sound has frames, "channels" (int32) and "envelope" (one B_RAW_TYPE item of floats,
// as VorlaSoundSummary::Envelope() holds them). Nothing is posted for a file that is
// not there, or once cancelled. Destroying the summariser cancels it and
// waits for its thread.
class VorlaSoundSummariser {
public:
	VorlaSoundSummariser(const BMessenger& target, const std::string& path);
	~VorlaSoundSummariser();

	status_t Start();
	void Cancel();
	// Waits until the thread has posted what it had to post, or nothing.
	void Wait();

	static const char* const kLineField;
	static const char* const kChannelsField;
	static const char* const kEnvelopeField;

private:
	VorlaSoundSummariser(const VorlaSoundSummariser&) = delete;
	VorlaSoundSummariser& operator=(const VorlaSoundSummariser&) = delete;

	static int32 SummariseStub(void* summariser);
	void Summarise();

	const BMessenger fTarget;
	const std::string fPath;
	std::atomic<bool> fCancelled;
	thread_id fThread;
};

const uint32 kMsgSoundSummary = 'ssum';

#endif	// VO_SOUND_SUMMARISER_H
