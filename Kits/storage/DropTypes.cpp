/*
 * Keeps a list of distinct type patterns and tells whether a file matches at least one. A ref is
 * resolved to a path, the file there is described once from disk (leaf, MIME type, leading bytes),
 * and the patterns are tried against that description until one takes it. An empty list takes
 * nothing.
 */
#include <DropTypes.h>

#include <fcntl.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <Entry.h>
#include <MessageMagic.h>
#include <Mime.h>
#include <Node.h>
#include <NodeInfo.h>
#include <Path.h>


namespace {

bool
begins_as_flattened_message(const char* path)
{
	// O_NONBLOCK keeps the open from hanging should the path have become a FIFO since the caller's
	// stat().
	int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
	if (fd < 0)
		return false;
	uint8 header[4];
	ssize_t got = read(fd, header, sizeof(header));
	close(fd);
	if (got != (ssize_t)sizeof(header))
		return false;
	// Assembled low byte first whatever the host's order, so bytes 11 22 33 44 give 0x44332211; a
	// message of either byte order then matches one of the two constants.
	const uint32 magic = (uint32)header[0] | ((uint32)header[1] << 8)
		| ((uint32)header[2] << 16) | ((uint32)header[3] << 24);
	return magic == BPrivate::kMessageMagic
		|| magic == BPrivate::kSwappedMessageMagic;
}


std::string
leaf_of(const char* path)
{
	const char* slash = strrchr(path, '/');
	return slash != NULL ? slash + 1 : path;
}

}	// namespace


BDropTypes::BDropTypes()
{
}


BDropTypes::BDropTypes(std::initializer_list<const char*> types)
{
	for (const char* type : types)
		Add(type);
}


BDropTypes::BDropTypes(const std::vector<std::string>& types)
{
	for (const std::string& type : types)
		Add(type.c_str());
}


void
BDropTypes::Add(const char* type)
{
	if (type == NULL || type[0] == '\0')
		return;
	for (const std::string& known : fTypes) {
		if (known == type)
			return;
	}
	fTypes.push_back(type);
}


void
BDropTypes::Add(const BDropTypes& other)
{
	for (const std::string& type : other.fTypes)
		Add(type.c_str());
}


bool
BDropTypes::IsEmpty() const
{
	return fTypes.empty();
}


bool
BDropTypes::Takes(const File& file) const
{
	if (!file.isFile)
		return false;
	for (const std::string& type : fTypes) {
		if (_TypeTakes(type, file))
			return true;
	}
	return false;
}


bool
BDropTypes::Takes(const entry_ref& ref) const
{
	// Links are traversed, so a suffix pattern is tested against the target's name, not the
	// link's.
	BEntry entry(&ref, true);
	BPath path;
	if (entry.GetPath(&path) != B_OK)
		return false;
	return Takes(Describe(path.Path()));
}


BDropTypes::File
BDropTypes::Describe(const char* path)
{
	File file;
	if (path == NULL)
		return file;
	file.name = leaf_of(path);
	struct stat st;
	file.isFile = stat(path, &st) == 0 && S_ISREG(st.st_mode);
	if (!file.isFile)
		return file;
	BNode node(path);
	BNodeInfo info(&node);
	char type[B_MIME_TYPE_LENGTH];
	if (info.InitCheck() == B_OK && info.GetType(type) == B_OK)
		file.type = type;
	file.flattened = begins_as_flattened_message(path);
	return file;
}


bool
BDropTypes::operator==(const BDropTypes& other) const
{
	return fTypes == other.fTypes;
}


bool
BDropTypes::_TypeTakes(const std::string& type, const File& file) const
{
	if (type == "*")
		return true;
	if (type == B_FLATTENED_MESSAGE_FILE)
		return file.flattened;
	if (type[0] == '.') {
		// The name must be longer than the suffix: ".txt" takes "a.txt" but not a file called just
		// ".txt". Case counts here, unlike in the MIME comparisons below.
		return file.name.size() > type.size()
			&& file.name.compare(file.name.size() - type.size(), type.size(),
				type) == 0;
	}
	if (file.type.empty())
		return false;
	if (type.size() > 2 && type.compare(type.size() - 2, 2, "/*") == 0) {
		size_t kind = type.size() - 1;
		return file.type.size() > kind
			&& strncasecmp(file.type.c_str(), type.c_str(), kind) == 0;
	}
	return strcasecmp(file.type.c_str(), type.c_str()) == 0;
}
