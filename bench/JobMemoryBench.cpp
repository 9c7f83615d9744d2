// What a job file of millions of empty slots costs in memory once read: the
// file is written, then read back as an opener reads it (the message from
// the file, the job from the message), and the peak resident size is printed
// beside the file's size. Usage: bench_job_memory [SLOTS] (default 7,800,000,
// a file of about 62 MB).

#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>

#include <DataIO.h>
#include <File.h>
#include <Message.h>

#include "VoAbstractJob.h"
#include "VoJobClasses.h"

namespace {

long
peak_kilobytes()
{
	struct rusage usage;
	getrusage(RUSAGE_SELF, &usage);
	return usage.ru_maxrss;
}

// The file, written a slot at a time so that writing it costs little.
off_t
write_empty_slots(const char* path, long slots)
{
	std::string item("\x01\0\0\0\0\0\0\0", 8);
	BMessage tail;
	tail.AddInt32("VoOptions", 0);
	tail.AddString("class", "VorlaSynthesisJob");
	BMallocIO flatTail;
	tail.Flatten(&flatTail);
	// The tail's fields without its header and terminator.
	const char* tailFields = (const char*)flatTail.Buffer() + 17;
	size_t tailSize = flatTail.BufferLength() - 18;

	std::string field;
	field += '\x01';
	field.append("RTSC", 4);
	uint32 count = (uint32)slots;
	uint32 dataSize = count * 8;
	field.append((const char*)&count, 4);
	field.append((const char*)&dataSize, 4);
	field += (char)10;
	field += "VoFilename";

	uint32 total = 17 + field.size() + dataSize + tailSize + 1;
	std::string header("1BOF\0\0\0\0", 8);
	header.append((const char*)&total, 4);
	header.append("\0\0\0\0\x01", 5);

	FILE* file = fopen(path, "wb");
	if (file == NULL)
		return -1;
	fwrite(header.data(), 1, header.size(), file);
	fwrite(field.data(), 1, field.size(), file);
	for (long i = 0; i < slots; i++)
		fwrite(item.data(), 1, item.size(), file);
	fwrite(tailFields, 1, tailSize, file);
	fputc('\0', file);
	fclose(file);
	return total;
}

}	// namespace


int
main(int argc, char** argv)
{
	long slots = argc > 1 ? atol(argv[1]) : 7800000;
	char path[] = "/tmp/vorla-job-memory-XXXXXX";
	int fd = mkstemp(path);
	if (fd < 0)
		return 1;
	close(fd);
	off_t size = write_empty_slots(path, slots);
	long before = peak_kilobytes();

	register_job_classes();
	VorlaAbstractJob* job = NULL;
	{
		BFile file(path, B_READ_ONLY);
		BMessage archive;
		if (file.InitCheck() == B_OK && archive.Unflatten(&file) == B_OK)
			job = instantiate_job(&archive);
	}
	unlink(path);
	if (job == NULL) {
		fprintf(stderr, "the job file did not read\n");
		return 1;
	}
	long peak = peak_kilobytes();
	printf("%ld empty slots, file %.1f MB: peak RSS %.1f MB before reading, "
		"%.1f MB after (%.2f x the file)\n", (long)job->CountFilenames(),
		size / 1e6, before / 1e3, peak / 1e3, peak * 1e3 / size);
	delete job;
	return 0;
}
