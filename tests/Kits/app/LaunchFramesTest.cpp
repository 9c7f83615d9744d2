/*
 * Checks how a later launch hands its messages to the running instance, first as bytes in memory
 * and finally through the real channel. A frame is a four-byte size followed by a flattened
 * message, and a size of zero ends the connection. The helpers build such byte strings, and
 * read_connection feeds them to read_launch_frames, which is expected to deliver the messages of a
 * whole connection and none from a broken one. The last test lets an application send to itself
 * from a second thread, in the role of a later launch.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <AppDefs.h>
#include <AppLaunch.h>
#include <AppResources.h>
#include <Application.h>
#include <Entry.h>
#include <LaunchFrames.h>
#include <Message.h>
#include <OS.h>

using namespace BPrivate;

namespace {

std::string
frame_header(uint32 size)
{
	// The least significant byte comes first whatever the machine's byte order: 258 becomes the
	// bytes 2, 1, 0, 0.
	return std::string({(char)(size & 0xff), (char)((size >> 8) & 0xff),
		(char)((size >> 16) & 0xff), (char)((size >> 24) & 0xff)});
}


std::string
frame(const BMessage& message)
{
	// The size is needed twice, for a buffer that fits exactly and for the header that tells the
	// reader how much to take.
	ssize_t size = message.FlattenedSize();
	std::string bytes(size, '\0');
	message.Flatten(bytes.data(), size);
	return frame_header((uint32)size) + bytes;
}


std::string
connection(const std::vector<BMessage>& messages)
{
	std::string bytes;
	for (const BMessage& message : messages)
		bytes += frame(message);
	// The zero size is the end frame. Without it the reader treats the connection as broken, even
	// if each message before it was complete.
	return bytes + frame_header(0);
}


// Reads `bytes` as one connection; `read` counts the bytes taken.
bool
read_connection(const std::string& bytes, std::vector<BMessage>* messages,
	size_t* read = NULL)
{
	size_t offset = 0;
	bool whole = read_launch_frames([&](void* into, size_t size) {
		// The offset never passes the end, so the subtraction cannot wrap, whereas adding a huge
		// size to the offset could. A request that does not fit takes nothing and returns false,
		// like a connection that closed early.
		if (size > bytes.size() - offset)
			return false;
		memcpy(into, bytes.data() + offset, size);
		offset += size;
		return true;
	}, messages);
	if (read != NULL)
		*read = offset;
	return whole;
}


BMessage
argv_message(const std::vector<std::string>& arguments)
{
	BMessage message;
	// The fixed working directory makes results predictable: the argument "a.job" reaches the
	// receiver as "/home/user/a.job".
	make_argv_message(arguments, "/home/user", &message);
	return message;
}


BMessage
refs_message(const std::vector<std::string>& paths)
{
	BMessage message(B_REFS_RECEIVED);
	for (const std::string& path : paths) {
		// The device and directory numbers are made up; the directory path set below says where
		// the file is. "/home/user/a.job" splits at its last slash into "/home/user" and "a.job".
		entry_ref ref(1, 2, path.substr(path.rfind('/') + 1).c_str());
		ref.set_directory_path(path.substr(0, path.rfind('/')).c_str());
		message.AddRef("refs", &ref);
	}
	return message;
}


BMessage
nested(int depth, const BMessage& innermost)
{
	BMessage message = innermost;
	// Each round wraps the result of the one before, so a depth of 8 puts the innermost message
	// under eight layers, and 0 returns it unchanged.
	for (int i = 0; i < depth; i++) {
		BMessage outer('nest');
		outer.AddMessage("inner", &message);
		message = outer;
	}
	return message;
}


BMessage
with(BMessage message, const std::function<void(BMessage&)>& change)
{
	// The message was passed by value, so the change touches only this copy and a case can be
	// built in a single expression.
	change(message);
	return message;
}

}	// namespace


TEST(LaunchMessageTest, OnlyWhatAnotherProcessCanMeanIsAccepted)
{
	BMessage window('mwct');
	// An address means something only in the process that made it, which is why a message with a
	// pointer is refused at the top level and when nested.
	window.AddPointer("VoWindow", &window);
	BMessage plain('mesg');
	plain.AddString("text", "hello");
	BMessage argvAsNumbers(B_ARGV_RECEIVED);
	argvAsNumbers.AddInt32("argv", 1);
	// Strings of fixed-size items hold no C strings (no NUL at their end).
	BMessage argvFixedItems(B_ARGV_RECEIVED);
	// The length 12 covers just the characters of "vorla-shellX" and leaves out the terminating
	// NUL.
	argvFixedItems.AddData("argv", B_STRING_TYPE, "vorla-shellX", 12, true);
	BMessage refsAsStrings(B_REFS_RECEIVED);
	refsAsStrings.AddString("refs", "/home/user/a.job");

	struct Case {
		const char* name;
		BMessage message;
		bool accepted;
	} cases[] = {
		{"a later launch's arguments",
			argv_message({"vorla-shell", "a.job", "-x"}), true},
		{"only the program's name", argv_message({"vorla-shell"}), true},
		{"arguments without argc and cwd", with(BMessage(B_ARGV_RECEIVED),
			[](BMessage& m) { m.AddString("argv", "vorla-shell"); }), true},
		{"refs", refs_message({"/home/user/a.job", "/b.job"}), true},
		{"another program's own message", plain, true},
		{"a message nested as deep as may be", nested(8, plain), true},
		{"a pointer", window, false},
		{"a pointer in a nested message", nested(3, window), false},
		{"nested deeper than may be", nested(9, plain), false},
		{"no arguments at all", BMessage(B_ARGV_RECEIVED), false},
		{"arguments that are numbers", argvAsNumbers, false},
		{"arguments of fixed-size items", argvFixedItems, false},
		{"argc that is not their number", with(argv_message({"vorla-shell",
			"a.job"}), [](BMessage& m) { m.ReplaceInt32("argc", 3); }), false},
		{"argc that is not a number", with(BMessage(B_ARGV_RECEIVED),
			[](BMessage& m) { m.AddString("argv", "vorla-shell");
				// The value would match the single argument; it is the string type that gets the
				// message refused.
				m.AddString("argc", "1"); }), false},
		{"cwd that is not a string", with(BMessage(B_ARGV_RECEIVED),
			[](BMessage& m) { m.AddString("argv", "vorla-shell");
				// A missing cwd is accepted, as an earlier case shows, but one that is present
				// must be a string.
				m.AddInt32("cwd", 7); }), false},
		{"no refs at all", BMessage(B_REFS_RECEIVED), false},
		{"refs that are strings", refsAsStrings, false},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(c.accepted, launch_message_acceptable(c.message)) << c.name;
		// The same decision for the message as it arrives on the channel.
		std::vector<BMessage> messages;
		EXPECT_EQ(c.accepted, read_connection(connection({c.message}),
			&messages)) << c.name;
		// The connection carries a single message, so the count is 1 if it was accepted and 0 if
		// not: a refused message must not be left in the vector.
		EXPECT_EQ(c.accepted ? 1u : 0u, messages.size()) << c.name;
	}
}


TEST(LaunchFramesTest, AWholeConnectionGivesItsMessagesInOrder)
{
	std::vector<BMessage> messages;
	size_t read = 0;
	std::string bytes = connection({argv_message({"vorla-shell", "a.job"}),
		refs_message({"/home/user/b.job"})});
	ASSERT_TRUE(read_connection(bytes + "left over", &messages, &read));
	// Nothing after the end frame is read.
	EXPECT_EQ(bytes.size(), read);
	ASSERT_EQ(2u, messages.size());
	EXPECT_EQ((uint32)B_ARGV_RECEIVED, messages[0].what);
	const char* argument = NULL;
	// Index 0 is the program's name, so index 1 is the first real argument, by now made absolute
	// with the sender's working directory.
	EXPECT_EQ(B_OK, messages[0].FindString("argv", 1, &argument));
	EXPECT_STREQ("/home/user/a.job", argument);
	entry_ref ref;
	ASSERT_EQ(B_OK, messages[1].FindRef("refs", &ref));
	EXPECT_STREQ("b.job", ref.name);

	// A connection that only asks whether the instance answers.
	messages.clear();
	EXPECT_TRUE(read_connection(frame_header(0), &messages));
	EXPECT_TRUE(messages.empty());
}


TEST(LaunchFramesTest, ABrokenConnectionGivesNothing)
{
	BMessage good = argv_message({"vorla-shell", "a.job"});
	std::string whole = connection({good, good});
	std::string tooMany;
	// The "<=" makes one frame more than the limit; the loop below stops exactly at it.
	for (int i = 0; i <= kMaxLaunchFrames; i++)
		tooMany += frame(good);
	std::string many;
	for (int i = 0; i < kMaxLaunchFrames; i++)
		many += frame(good);

	// The cuts land in different places: dropping 4 bytes removes just the end frame, 30 bytes
	// stop inside the first message, and 2 bytes stop inside its size. "not a message!!!" is
	// exactly the 16 bytes its header announces, so there the framing holds and the content fails.
	// The last case shows that reading does not resume after a bad frame.
	struct Case {
		const char* name;
		std::string bytes;
		bool whole;
	} cases[] = {
		{"as many frames as may be", many + frame_header(0), true},
		{"one frame too many", tooMany + frame_header(0), false},
		{"no end frame", whole.substr(0, whole.size() - 4), false},
		{"a frame cut short", whole.substr(0, 30), false},
		{"a size cut short", whole.substr(0, 2), false},
		{"nothing", "", false},
		{"a frame larger than a message may be",
			frame_header((uint32)kMaxLaunchMessageSize + 1), false},
		{"a frame that is no message",
			frame_header(16) + "not a message!!!" + frame_header(0), false},
		{"a good frame after a bad one", frame_header(4) + "FOB1"
			+ frame(good) + frame_header(0), false},
	};
	for (const Case& c : cases) {
		std::vector<BMessage> messages;
		EXPECT_EQ(c.whole, read_connection(c.bytes, &messages)) << c.name;
		// This count works because the only whole case holds kMaxLaunchFrames messages. Another
		// whole case with fewer would need its own expected number.
		EXPECT_EQ(c.whole ? (size_t)kMaxLaunchFrames : 0u, messages.size())
			<< c.name;
	}
}


// The fuzzer's seeds say by their names what the instance makes of them.
TEST(LaunchFramesTest, TheSeedCorpusIsReadAsItsNamesSay)
{
	DIR* directory = opendir(VORLA_LAUNCH_CORPUS);
	ASSERT_NE(nullptr, directory);
	int seeds = 0;
	while (struct dirent* entry = readdir(directory)) {
		std::string name = entry->d_name;
		// Skips the "." and ".." entries along with hidden files.
		if (name[0] == '.')
			continue;
		std::ifstream file(std::string(VORLA_LAUNCH_CORPUS) + "/" + name,
			std::ios::binary);
		std::ostringstream bytes;
		bytes << file.rdbuf();
		std::vector<BMessage> messages;
		// With a start position of 0, rfind can match only at the very beginning, so this is a
		// prefix test.
		bool refused = name.rfind("refused-", 0) == 0;
		EXPECT_EQ(!refused, read_connection(bytes.str(), &messages)) << name;
		seeds++;
	}
	closedir(directory);
	// An empty directory would otherwise pass without having checked anything.
	EXPECT_GT(seeds, 0);
}


namespace {

class FirstInstance : public BApplication {
public:
	FirstInstance(const char* signature) : BApplication(signature) {}

	void ReadyToRun() override
	{
		// The pointer goes first and the arguments second. ArgvReceived ends the application, so a
		// 'mwct' that got through would have been sent ahead of the message that stops the loop.
		fSender = std::thread([this] {
			BMessage window('mwct');
			window.AddPointer("VoWindow", this);
			fPointerStatus = send_to_running_instance(Signature(), {&window});
			BMessage argv = argv_message({"later", "/a.job"});
			fArgvStatus = send_to_running_instance(Signature(), {&argv});
		});
		// A safety net, not a timing check: a hung test ends by itself.
		resume_thread(spawn_thread([](void*) -> int32 {
			snooze(30 * 1000000LL);
			// If the application has already ended, the messenger has no valid target and the send
			// merely fails.
			be_app_messenger.SendMessage(B_QUIT_REQUESTED);
			return 0;
		}, "safety", B_LOW_PRIORITY, NULL));
	}
	void ArgvReceived(int32 argc, char** argv) override
	{
		fArguments.assign(argv, argv + argc);
		// The arguments are the last thing the test waits for, so receiving them ends Run.
		Quit();
	}
	void MessageReceived(BMessage* message) override
	{
		// Noted before the base class sees it, so the test can search for messages that should not
		// have arrived.
		fOthers.push_back(message->what);
		BApplication::MessageReceived(message);
	}
	// The pointer refers to fSignatureText, which must be set before Run starts the sender and
	// left alone while it is in use.
	const char* Signature() const { return fSignatureText.c_str(); }

	std::string fSignatureText;
	std::thread fSender;
	// Both statuses start as the opposite of what the test expects, so a send that never happened
	// cannot pass for the right result.
	status_t fPointerStatus = B_OK;
	status_t fArgvStatus = B_ERROR;
	std::vector<std::string> fArguments;
	std::vector<uint32> fOthers;
};

}	// namespace


TEST(LaunchChannelTest, APointerFromAnotherProcessNeverReachesTheInstance)
{
	char pattern[] = "/tmp/vorla-frames-test-XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(pattern));
	// Both directories are redirected before the application is constructed, which keeps the test
	// out of the user's own runtime and data directories.
	setenv("XDG_RUNTIME_DIR", pattern, 1);
	setenv("XDG_DATA_HOME", (std::string(pattern) + "/data").c_str(), 1);
	// The process id keeps test runs at the same time from reaching each other's instance.
	std::string signature = "application/x-vnd.vorla-frames-test-"
		+ std::to_string(getpid());
	set_launch_arguments({"first"});
	version_info version = {};
	BAppResources resources(signature.c_str(), B_SINGLE_LAUNCH, version);
	{
		FirstInstance app(signature.c_str());
		app.fSignatureText = signature;
		app.Run();
		// The sender may still be storing its last status when Run returns. Joining makes both
		// statuses readable, and destroying a std::thread that is still joinable would terminate
		// the program.
		app.fSender.join();

		EXPECT_EQ(B_BAD_PORT_ID, app.fPointerStatus);
		EXPECT_EQ(B_OK, app.fArgvStatus);
		EXPECT_EQ((std::vector<std::string>{"later", "/a.job"}),
			app.fArguments);
		EXPECT_EQ(app.fOthers.end(), std::find(app.fOthers.begin(),
			app.fOthers.end(), (uint32)'mwct'));
	}
	clear_launch_arguments();
	std::string command = "rm -rf '" + std::string(pattern) + "'";
	EXPECT_EQ(0, system(command.c_str()));
}
