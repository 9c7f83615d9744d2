// Preloaded into vorla-job by its tests: the first rename or link onto
// $VORLA_TEST_INTRUDER_PATH finds a file there that appeared a moment
// before, as another program could have made it between a check and the
// rename.

#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// Compares the last components as text and the parent directories by device and inode, so two
// spellings of one directory match. The entry itself need not exist. A path without a slash
// matches nothing.
bool
same_entry(const char* a, const char* b)
{
	std::string first(a), second(b);
	size_t firstSlash = first.rfind('/');
	size_t secondSlash = second.rfind('/');
	if (firstSlash == std::string::npos || secondSlash == std::string::npos
		|| first.substr(firstSlash) != second.substr(secondSlash))
		return false;
	struct stat firstDirectory, secondDirectory;
	// Keeping the slash turns "/job" into "/" instead of an empty path, which stat would reject.
	return stat(first.substr(0, firstSlash + 1).c_str(), &firstDirectory) == 0
		&& stat(second.substr(0, secondSlash + 1).c_str(), &secondDirectory) == 0
		&& firstDirectory.st_dev == secondDirectory.st_dev
		&& firstDirectory.st_ino == secondDirectory.st_ino;
}

void
intrude(const char* target)
{
	const char* path = getenv("VORLA_TEST_INTRUDER_PATH");
	if (path == NULL || target == NULL || !same_entry(path, target))
		return;
	// O_EXCL leaves an existing file alone, so once the intruder's file is there, later calls
	// return here for as long as it stays.
	int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
	if (fd < 0)
		return;
	static const char kText[] = "intruder\n";
	if (write(fd, kText, sizeof(kText) - 1) < 0)
		abort();
	close(fd);
}

template<class Function>
Function
next_definition(const char* name)
{
	// RTLD_NEXT skips this library's own definition; a call by plain name would come back to the
	// wrapper.
	return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}	// namespace


extern "C" int
renameat2(int fromDirectory, const char* from, int toDirectory, const char* to,
	unsigned int flags)
{
	// The file must appear before the real call, so that a rename with RENAME_NOREPLACE fails with
	// EEXIST.
	intrude(to);
	static auto real = next_definition<int (*)(int, const char*, int,
		const char*, unsigned int)>("renameat2");
	return real(fromDirectory, from, toDirectory, to, flags);
}


extern "C" int
renameat(int fromDirectory, const char* from, int toDirectory, const char* to)
{
	intrude(to);
	static auto real = next_definition<int (*)(int, const char*, int,
		const char*)>("renameat");
	return real(fromDirectory, from, toDirectory, to);
}


extern "C" int
rename(const char* from, const char* to)
{
	// A plain rename replaces an existing file, so here the intruder's text is lost if the call
	// succeeds.
	intrude(to);
	static auto real = next_definition<int (*)(const char*, const char*)>(
		"rename");
	return real(from, to);
}


extern "C" int
link(const char* from, const char* to)
{
	// Unlike rename, link never replaces its target and fails with EEXIST once the intruder's file
	// is there.
	intrude(to);
	static auto real = next_definition<int (*)(const char*, const char*)>(
		"link");
	return real(from, to);
}
