// The plain pseudo-terminal reader: runs ENGINE ARG... on a terminal of its
// own, drains its output into nothing and prints "SECONDS BYTES".
//
//   bench_pty_reader ENGINE [ARG...]

#include <errno.h>
#include <pty.h>
#include <stdio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

double
now_seconds()
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec + t.tv_nsec / 1e9;
}

}	// namespace


int
main(int argc, char** argv)
{
	if (argc < 2) {
		fprintf(stderr, "usage: bench_pty_reader ENGINE [ARG...]\n");
		return 2;
	}
	double begin = now_seconds();
	int master = -1;
	pid_t child = forkpty(&master, NULL, NULL, NULL);
	if (child < 0) {
		perror("forkpty");
		return 1;
	}
	if (child == 0) {
		execv(argv[1], argv + 1);
		_exit(127);
	}
	static char chunk[65536];
	long long total = 0;
	for (;;) {
		ssize_t count = read(master, chunk, sizeof(chunk));
		if (count > 0)
			total += count;
		else if (count == 0 || errno != EINTR)
			break;
	}
	int status = 0;
	waitpid(child, &status, 0);
	printf("%.3f %lld\n", now_seconds() - begin, total);
	return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
