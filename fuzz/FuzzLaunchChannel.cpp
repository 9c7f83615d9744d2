// Reads arbitrary bytes as what a later launch sends the first instance on
// the single-launch channel: the frames, each unflattened and checked, and
// then the arguments and refs taken out of what would be delivered, the way
// the application takes them.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include <AppDefs.h>
#include <Entry.h>
#include <LaunchFrames.h>
#include <Message.h>

using namespace BPrivate;

namespace {

void
take_arguments(const BMessage& message)
{
	std::vector<const char*> argv;
	const char* argument;
	for (int32 i = 0; message.FindString("argv", i, &argument) == B_OK; i++)
		argv.push_back(argument);
	// Accepted arguments are never empty, and each is a whole C string.
	if (argv.empty())
		__builtin_trap();
	size_t length = 0;
	for (const char* word : argv)
		length += strlen(word);
	const char* cwd = NULL;
	if (message.FindString("cwd", &cwd) == B_OK)
		length += strlen(cwd);
	(void)length;
}


void
take_refs(const BMessage& message)
{
	type_code type;
	int32 count = 0;
	if (message.GetInfo("refs", &type, &count) != B_OK || count <= 0)
		__builtin_trap();
	for (int32 i = count - 1; i >= 0; i--) {
		entry_ref ref;
		if (message.FindRef("refs", i, &ref) != B_OK)
			__builtin_trap();
		std::string path = ref.directory_path() != NULL
			? std::string(ref.directory_path()) + "/"
				+ (ref.name != NULL ? ref.name : "") : "";
		entry_ref copy(ref);
		if (copy != ref)
			__builtin_trap();
	}
}


void
take(const BMessage& message)
{
	switch (message.what) {
		case B_ARGV_RECEIVED:
			take_arguments(message);
			break;
		case B_REFS_RECEIVED:
			take_refs(message);
			break;
	}

	// What was accepted once is accepted again after a trip through its
	// flattened form, as it is when it is posted to the application.
	ssize_t size = message.FlattenedSize();
	if (size <= 0)
		__builtin_trap();
	std::string flattened(size, '\0');
	if (message.Flatten(flattened.data(), size) != B_OK)
		__builtin_trap();
	BMessage again;
	if (again.Unflatten(flattened.data(), size) != B_OK
		|| !launch_message_acceptable(again))
		__builtin_trap();
}

}	// namespace


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	size_t offset = 0;
	std::vector<BMessage> messages;
	bool whole = read_launch_frames([&](void* into, size_t wanted) {
		if (wanted > size - offset)
			return false;
		memcpy(into, data + offset, wanted);
		offset += wanted;
		return true;
	}, &messages);
	if (!whole && !messages.empty())
		__builtin_trap();
	for (const BMessage& message : messages)
		take(message);

	// The checks alone, on the bytes taken as one message.
	BMessage single;
	if (single.Unflatten((const char*)data, (ssize_t)size) == B_OK
		&& launch_message_acceptable(single))
		take(single);
	return 0;
}
