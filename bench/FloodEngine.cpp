// A stand-in engine for the transcript benchmark: floods its terminal with
// one of three kinds of output, one write a line as the engine does, and
// ends with the line "flood done". The kind comes from the first line of the
// second-to-last argument (the job's first file), "KIND LINES WIDTH":
//
//   plain   LINES numbered lines padded with dots to WIDTH characters
//   sgr     the same, every line in colour: a colour for its number, bold
//           for the rest, a reset at its end
//   cr      LINES updates of one progress line, each returning to its start
//           with a carriage return
//
// Just before it exits it writes its CLOCK_MONOTONIC time in nanoseconds to
// the job's first file with ".end" appended, so that the benchmark can tell
// how long after the engine's end the last line reached the screen.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <string>

namespace {

void
write_all(const std::string& bytes)
{
	size_t done = 0;
	while (done < bytes.size()) {
		ssize_t count = write(STDOUT_FILENO, bytes.data() + done,
			bytes.size() - done);
		if (count <= 0)
			return;
		done += (size_t)count;
	}
}


std::string
padded(std::string text, long long width)
{
	if ((long long)text.size() < width)
		text.append((size_t)(width - (long long)text.size()), '.');
	return text;
}

}	// namespace


int
main(int argc, char** argv)
{
	if (argc < 3)
		return 2;
	const std::string job = argv[argc - 2];
	FILE* file = fopen(job.c_str(), "r");
	char kind[16] = "";
	long long lines = 0;
	long long width = 80;
	if (file == NULL || fscanf(file, "%15s %lld %lld", kind, &lines, &width) < 2)
		return 2;
	fclose(file);

	const std::string count = std::to_string(lines);
	std::string line;
	for (long long i = 1; i <= lines; i++) {
		std::string number = std::to_string(i);
		if (strcmp(kind, "sgr") == 0) {
			// Visible: "line N of M" and dots to WIDTH.
			std::string visible = padded("line " + number + " of " + count, width);
			size_t split = 5 + number.size();
			line = "\x1b[3" + std::to_string(1 + i % 6) + "m"
				+ visible.substr(0, split) + "\x1b[0;1m" + visible.substr(split)
				+ "\x1b[0m\n";
		} else if (strcmp(kind, "cr") == 0)
			line = "\r" + padded("progress " + number + " of " + count, width);
		else
			line = padded("line " + number + " of " + count, width) + "\n";
		write_all(line);
	}
	write_all(strcmp(kind, "cr") == 0 ? "\nflood done\n" : "flood done\n");

	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	if (FILE* end = fopen((job + ".end").c_str(), "w")) {
		fprintf(end, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
		fclose(end);
	}
	return 0;
}
