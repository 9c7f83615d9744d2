// A message that a kit above the application kit has converted: the handler
// gets the converted message, in the looper's thread and in the delivered
// message's place in the queue.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <DispatchConverter.h>
#include <Looper.h>
#include <Message.h>
#include <OS.h>

namespace {

const uint32 kMsgDelivered = '_tDl';
const uint32 kMsgConverted = 'cnvd';
const uint32 kMsgBefore = 'bfor';
const uint32 kMsgAfter = 'aftr';

// Written in the looper's thread and read in the test's, hence atomic. The initial -1 is no valid
// thread id.
std::atomic<thread_id> sConvertingThread(-1);


BMessage
convert_delivered(const BMessage& delivered)
{
	sConvertingThread = find_thread(NULL);
	BMessage converted(kMsgConverted);
	// Moving "text" to "from" lets the test see that the converter was given the delivered
	// message's contents.
	converted.AddString("from", delivered.GetString("text", "none"));
	return converted;
}


// Used just to try a second registration for the same code, which must be refused.
BMessage
convert_again(const BMessage&)
{
	return BMessage('othr');
}


struct Seen {
	uint32 what;
	std::string from;
	thread_id thread;
};


class SeeingLooper : public BLooper {
public:
	SeeingLooper() : BLooper("seeing") {}

	void MessageReceived(BMessage* message) override
	{
		std::lock_guard<std::mutex> lock(fMutex);
		// If the message is not the current one, a second entry with what 0 is added under the
		// same lock. It shifts the later entries or raises the count, so the test's checks by
		// index or size fail.
		fSeen.push_back({message->what, message->GetString("from", ""),
			find_thread(NULL)});
		// The converted message is the one the looper hands out as current.
		if (CurrentMessage() != message)
			fSeen.push_back({0, "not current", -1});
		fChanged.notify_all();
	}

	// Returns a copy of what was seen, after 20 seconds at the latest. It may then hold fewer than
	// count entries, so the caller must check the size.
	std::vector<Seen> WaitForSeen(size_t count)
	{
		std::unique_lock<std::mutex> lock(fMutex);
		fChanged.wait_for(lock, std::chrono::seconds(20),
			[&] { return fSeen.size() >= count; });
		return fSeen;
	}

private:
	std::mutex fMutex;
	std::condition_variable fChanged;
	std::vector<Seen> fSeen;
};

}	// namespace


TEST(DispatchConverterTest, TheHandlerGetsTheConvertedMessageInItsPlace)
{
	ASSERT_EQ(B_OK, BPrivate::set_dispatch_converter(kMsgDelivered, convert_delivered));
	EXPECT_EQ(B_NAME_IN_USE, BPrivate::set_dispatch_converter(kMsgDelivered, convert_again));
	EXPECT_EQ(B_BAD_VALUE, BPrivate::set_dispatch_converter('null', NULL));
	EXPECT_EQ(NULL, BPrivate::find_dispatch_converter(kMsgConverted));

	SeeingLooper* looper = new SeeingLooper;
	BMessage delivered(kMsgDelivered);
	delivered.AddString("text", "chosen");
	// All three messages are queued before Run starts the thread, so their order is fixed and the
	// converted one must come out second.
	looper->PostMessage(kMsgBefore);
	looper->PostMessage(&delivered);
	looper->PostMessage(kMsgAfter);
	thread_id thread = looper->Run();

	std::vector<Seen> seen = looper->WaitForSeen(3);
	ASSERT_EQ(3u, seen.size());
	EXPECT_EQ(kMsgBefore, seen[0].what);
	EXPECT_EQ(kMsgConverted, seen[1].what);
	EXPECT_EQ("chosen", seen[1].from);
	EXPECT_EQ(kMsgAfter, seen[2].what);
	EXPECT_EQ(thread, seen[1].thread);
	EXPECT_EQ(thread, sConvertingThread.load());

	// Quit needs the looper locked and deletes it, so the pointer must not be used or deleted
	// afterwards.
	if (looper->Lock())
		looper->Quit();
}
