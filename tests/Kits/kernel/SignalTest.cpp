/*
 * Checks send_signal and vorla_sigaction, above all that a signal reaches one chosen thread, runs
 * that thread's handler with its own user data and ends a blocking read with EINTR. A Reader
 * carries the state between the test and its thread: the thread installs CountSignal, raises
 * blocked and reads, while the test sends SIGUSR1 until the handler has counted one. Each reading
 * thread puts the previous action back before it ends.
 */
#include <KernelSignal.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace {

// One per reader thread, given to the handler as its user data.
struct Reader {
	int readEnd = -1;
	std::atomic<int> signals{0};
	std::atomic<bool> blocked{false};
	std::atomic<bool> stop{false};
	std::atomic<pid_t> handledIn{0};
	ssize_t readResult = 0;
	int readError = 0;
	std::string text;
};

// Runs as a signal handler and touches nothing but atomics. The thread id is stored before the
// count rises, so whoever sees the new count also finds the id.
void
CountSignal(int signal, void* userData, vregs*)
{
	if (signal != SIGUSR1)
		return;
	Reader* reader = static_cast<Reader*>(userData);
	reader->handledIn = gettid();
	reader->signals++;
}

// An end that a test closes itself must be set to -1, or the destructor would close that number a
// second time.
struct Pipe {
	int ends[2] = {-1, -1};
	Pipe() { EXPECT_EQ(0, pipe2(ends, O_CLOEXEC)); }
	~Pipe()
	{
		for (int fd : ends) {
			if (fd >= 0)
				close(fd);
		}
	}
	int ReadEnd() const { return ends[0]; }
	int WriteEnd() const { return ends[1]; }
};

// The cleared flags leave out SA_RESTART, so a blocking read is meant to return EINTR after the
// handler has run. The action holds a plain pointer, so the reader must stay alive until the
// previous action is back.
void
Install(Reader* reader, struct vorla_sigaction* previous = nullptr)
{
	struct vorla_sigaction action;
	memset(&action, 0, sizeof(action));
	action.sa_vhandler = CountSignal;
	sigemptyset(&action.sa_mask);
	sigaddset(&action.sa_mask, SIGUSR1);
	action.sa_userdata = reader;
	ASSERT_EQ(0, vorla_sigaction(SIGUSR1, &action, previous));
}

// Reads once with the handler installed; the read must end by a signal or
// by data, never be restarted.
int32
ReadOnce(void* data)
{
	Reader* reader = static_cast<Reader*>(data);
	struct vorla_sigaction previous;
	Install(reader, &previous);
	char buffer[64];
	// Raised only once the handler is installed, since InterruptUntilHandled starts sending as
	// soon as it sees this flag.
	reader->blocked = true;
	reader->readResult = read(reader->readEnd, buffer, sizeof(buffer));
	// Taken at once, because later calls may change errno. It means something only when the read
	// returned -1.
	reader->readError = errno;
	vorla_sigaction(SIGUSR1, &previous, nullptr);
	return B_OK;
}

// Sends SIGUSR1 until the reader has handled one: a signal that comes before
// the reader blocks is handled, but does not end the read.
void
InterruptUntilHandled(thread_id thread, Reader& reader, int before = 0)
{
	while (!reader.blocked.load())
		snooze(100);
	// Goes on while the count still equals before, for up to 10000 signals about a millisecond
	// apart, which is some ten seconds.
	for (int i = 0; i < 10000 && reader.signals.load() == before; i++) {
		ASSERT_EQ(B_OK, send_signal(thread, SIGUSR1));
		snooze(1000);
	}
}

// True when the thread ends on its own; otherwise it is unblocked with a
// byte, so that a failing test does not hang.
bool
EndsByItself(thread_id thread, int writeEnd)
{
	thread_info info;
	// An ended thread no longer yields its info, and that is the sign looked for here. It still
	// has to be waited for afterwards.
	for (int i = 0; i < 10000 && get_thread_info(thread, &info) == B_OK; i++)
		snooze(1000);
	bool ended = get_thread_info(thread, &info) != B_OK;
	if (!ended) {
		EXPECT_EQ(1, write(writeEnd, "x", 1));
	}
	EXPECT_EQ(B_OK, wait_for_thread(thread, nullptr));
	return ended;
}

// The transcript reader's loop: fgets until end of file, a signal asking it
// to stop, or the stop flag.
int32
ReadLines(void* data)
{
	Reader* reader = static_cast<Reader*>(data);
	struct vorla_sigaction previous;
	Install(reader, &previous);
	// The stream takes over the descriptor and fclose closes it, so the caller must hand in one
	// that nobody else will close.
	FILE* stream = fdopen(reader->readEnd, "r");
	char line[1024];
	reader->blocked = true;
	while (!reader->stop.load()) {
		if (fgets(line, sizeof(line), stream) != nullptr)
			reader->text += line;
		else if (reader->signals.load() == 0)
			break;
	}
	vorla_sigaction(SIGUSR1, &previous, nullptr);
	fclose(stream);
	return B_OK;
}

}	// namespace

TEST(SendSignalTest, InterruptsABlockingReadAndPassesTheUserData)
{
	Pipe pipe;
	Reader reader;
	reader.readEnd = pipe.ReadEnd();
	thread_id thread = spawn_thread(ReadOnce, "reader", B_NORMAL_PRIORITY, &reader);
	ASSERT_EQ(B_OK, resume_thread(thread));
	InterruptUntilHandled(thread, reader);

	ASSERT_TRUE(EndsByItself(thread, pipe.WriteEnd())) << "the read was restarted";
	EXPECT_EQ(-1, reader.readResult);
	EXPECT_EQ(EINTR, reader.readError);
	// More than one is allowed, as another signal may be sent before the first has been counted.
	EXPECT_GE(reader.signals.load(), 1);
}

TEST(SendSignalTest, HandlerRunsInTheThreadItWasSentTo)
{
	Pipe first, second;
	Reader one, two;
	one.readEnd = first.ReadEnd();
	two.readEnd = second.ReadEnd();
	thread_id oneThread = spawn_thread(ReadOnce, "reader one", B_NORMAL_PRIORITY, &one);
	thread_id twoThread = spawn_thread(ReadOnce, "reader two", B_NORMAL_PRIORITY, &two);
	ASSERT_EQ(B_OK, resume_thread(oneThread));
	ASSERT_EQ(B_OK, resume_thread(twoThread));
	// Both threads must have their actions installed before the signal is sent, or a handler
	// shared between threads could go unnoticed.
	while (!one.blocked.load() || !two.blocked.load())
		snooze(100);

	InterruptUntilHandled(twoThread, two);
	EXPECT_TRUE(EndsByItself(twoThread, second.WriteEnd()));
	EXPECT_EQ(0, one.signals.load()) << "the other reader's user data was used";
	EXPECT_EQ(EINTR, two.readError);

	// The first reader is still blocked, so this byte is what ends its read: a result of 1 shows
	// that no signal reached it.
	ASSERT_EQ(1, write(first.WriteEnd(), "x", 1));
	ASSERT_EQ(B_OK, wait_for_thread(oneThread, nullptr));
	EXPECT_EQ(1, one.readResult) << "the first reader was not interrupted";
	EXPECT_EQ(0, one.signals.load());
	EXPECT_NE(0, two.handledIn.load());
	EXPECT_NE(gettid(), two.handledIn.load());
}

TEST(SendSignalTest, LineReaderKeepsItsStreamAcrossInterruptions)
{
	Pipe pipe;
	Reader reader;
	// A duplicate, because ReadLines closes its descriptor through the stream while the pipe
	// closes its own.
	reader.readEnd = dup(pipe.ReadEnd());
	thread_id thread = spawn_thread(ReadLines, "line reader", B_NORMAL_PRIORITY, &reader);
	ASSERT_EQ(B_OK, resume_thread(thread));
	InterruptUntilHandled(thread, reader);

	const char text[] = "after the signal\nand more\n";
	ASSERT_EQ((ssize_t)strlen(text), write(pipe.WriteEnd(), text, strlen(text)));
	close(pipe.ends[1]);
	pipe.ends[1] = -1;
	// While a signal is counted, ReadLines takes every null from fgets for an interruption.
	// Clearing the count after the write end is closed lets it see the end of file and finish.
	reader.signals = 0;
	ASSERT_EQ(B_OK, wait_for_thread(thread, nullptr));
	EXPECT_EQ(text, reader.text);
}

TEST(VorlaSigactionTest, PreviousActionIsReturnedAndPutBack)
{
	Reader first, second;
	struct vorla_sigaction before;
	Install(&first, &before);
	EXPECT_EQ(nullptr, before.sa_vhandler) << "this thread had no action yet";

	struct vorla_sigaction firstAction;
	Install(&second, &firstAction);
	EXPECT_EQ(CountSignal, firstAction.sa_vhandler);
	EXPECT_EQ(&first, firstAction.sa_userdata);
	EXPECT_TRUE(sigismember(&firstAction.sa_mask, SIGUSR1));

	// The action handed back by the second Install is used as it came, so it must be complete:
	// handler, user data and mask.
	ASSERT_EQ(0, vorla_sigaction(SIGUSR1, &firstAction, nullptr));
	ASSERT_EQ(B_OK, send_signal(find_thread(nullptr), SIGUSR1));
	// The signal went to the calling thread itself, and its handler is expected to have run before
	// send_signal returned.
	EXPECT_EQ(1, first.signals.load());
	EXPECT_EQ(0, second.signals.load());

	ASSERT_EQ(0, vorla_sigaction(SIGUSR1, &before, nullptr));
	struct vorla_sigaction now;
	// A null action only asks for the current one and changes nothing.
	ASSERT_EQ(0, vorla_sigaction(SIGUSR1, nullptr, &now));
	EXPECT_EQ(nullptr, now.sa_vhandler);
}

TEST(VorlaSigactionTest, OneShotActionIsRemovedWhenItRuns)
{
	Reader reader;
	struct vorla_sigaction action, previous;
	memset(&action, 0, sizeof(action));
	action.sa_vhandler = CountSignal;
	sigemptyset(&action.sa_mask);
	// The first signal runs the handler and removes the action, so two signals must leave the
	// count at 1.
	action.sa_flags = SA_RESETHAND;
	action.sa_userdata = &reader;
	ASSERT_EQ(0, vorla_sigaction(SIGUSR1, &action, &previous));
	ASSERT_EQ(B_OK, send_signal(find_thread(nullptr), SIGUSR1));
	// Without an action the signal is dropped, not fatal.
	ASSERT_EQ(B_OK, send_signal(find_thread(nullptr), SIGUSR1));
	EXPECT_EQ(1, reader.signals.load());
	vorla_sigaction(SIGUSR1, &previous, nullptr);
}

TEST(VorlaSigactionTest, RefusesSignalsThatCannotBeCaught)
{
	struct vorla_sigaction action;
	memset(&action, 0, sizeof(action));
	action.sa_vhandler = CountSignal;
	// NSIG is one above the highest signal number, so it is the first value out of range at the
	// top.
	const int refused[] = {SIGKILL, SIGSTOP, 0, -3, NSIG, NSIG + 10};
	for (int signal : refused) {
		SCOPED_TRACE(signal);
		// Cleared in each round, so that EINVAL left by the round before cannot pass for this
		// one's.
		errno = 0;
		EXPECT_EQ(-1, vorla_sigaction(signal, &action, nullptr));
		EXPECT_EQ(EINVAL, errno);
	}
}

TEST(SendSignalTest, StopAndOutOfRangeSignalsAreRefusedForThreads)
{
	thread_id self = find_thread(nullptr);
	// A stop signal acts on the whole process even when it is sent to a single thread.
	EXPECT_EQ(B_NOT_ALLOWED, send_signal(self, SIGSTOP));
	EXPECT_EQ(B_BAD_VALUE, send_signal(self, NSIG));
	// Signal 0 delivers nothing and only asks whether the target exists.
	EXPECT_EQ(B_OK, send_signal(self, 0));
	EXPECT_EQ(B_NOT_ALLOWED, send_signal(self, SIGKILL))
		<< "SIGKILL to a thread of the kit's own would end the whole program";
}
