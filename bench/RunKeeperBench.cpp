// What the run keeper costs a run: bin/bench_run_keeper [runs] [children]
// prints the mean time from load_image to the end of a program that exits
// at once, through the keeper (as every team now runs) and, for comparison,
// as a bare fork and exec of the same program; then the time from killing a
// team whose program has started [children] processes that left its
// session to the end of the team, when every one of them has been reaped.

#include <OS.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace {

double
MillisecondsSince(bigtime_t start)
{
	return (double)(system_time() - start) / 1000.0;
}

int
NullDescriptor()
{
	return open("/dev/null", O_RDWR | O_CLOEXEC);
}

double
MeanKeptRun(int runs, int null)
{
	const char* argv[] = { "/bin/true", nullptr };
	const int descriptors[3] = { null, null, null };
	bigtime_t start = system_time();
	for (int i = 0; i < runs; i++) {
		thread_id team = load_image_etc(1, argv, nullptr, descriptors, nullptr);
		if (team < 0 || wait_for_thread(team, nullptr) != B_OK) {
			fprintf(stderr, "run %d failed\n", i);
			exit(1);
		}
	}
	return MillisecondsSince(start) / runs;
}

double
MeanBareRun(int runs)
{
	char* argv[] = { (char*)"/bin/true", nullptr };
	bigtime_t start = system_time();
	for (int i = 0; i < runs; i++) {
		pid_t pid;
		if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) {
			fprintf(stderr, "spawn %d failed\n", i);
			exit(1);
		}
		waitpid(pid, nullptr, 0);
	}
	return MillisecondsSince(start) / runs;
}

// The engine says "ready" on its standard output once all have started.
double
KillToEnd(int children, int null)
{
	std::string script = "i=0; while [ $i -lt " + std::to_string(children)
		+ " ]; do /usr/bin/setsid /bin/sleep 600 & i=$((i + 1)); done;"
		" echo ready; exec /bin/sleep 600";
	const char* argv[] = { "/bin/sh", "-c", script.c_str(), nullptr };
	int output[2];
	if (pipe2(output, O_CLOEXEC) != 0)
		exit(1);
	const int descriptors[3] = { null, output[1], null };
	thread_id team = load_image_etc(3, argv, nullptr, descriptors, nullptr);
	close(output[1]);
	if (team < 0 || resume_thread(team) != B_OK)
		exit(1);
	char ready[6] = {};
	if (read(output[0], ready, 5) != 5)
		exit(1);
	close(output[0]);
	bigtime_t start = system_time();
	kill_team(team);
	wait_for_thread(team, nullptr);
	return MillisecondsSince(start);
}

}	// namespace

int
main(int argc, char** argv)
{
	int runs = argc > 1 ? atoi(argv[1]) : 200;
	int children = argc > 2 ? atoi(argv[2]) : 500;
	if (runs <= 0 || children < 0) {
		fprintf(stderr, "usage: bench_run_keeper [runs] [children]\n");
		return 2;
	}
	int null = NullDescriptor();
	printf("start to end of /bin/true, mean of %d: %.2f ms through the keeper, "
		"%.2f ms bare\n", runs, MeanKeptRun(runs, null), MeanBareRun(runs));
	printf("kill to end of a team with %d children out of its session: %.1f ms\n",
		children, KillToEnd(children, null));
	return 0;
}
