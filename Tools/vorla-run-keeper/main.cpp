// vorla-run-keeper PARENT PATH ARG0 [ARG...]: runs one team's program for
// the kernel kit and ends everything it started with it.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <RunKeeperProtocol.h>

#include "RunKeeper.h"

int
main(int argc, char** argv)
{
	char* end = NULL;
	long parent = argc >= 4 ? strtol(argv[1], &end, 10) : -1;
	if (argc < 4 || end == argv[1] || *end != '\0' || parent < 0) {
		fprintf(stderr, "usage: %s PARENT PATH ARG0 [ARG...]\n"
			"  (started by the shell for each run of an engine)\n",
			BPrivate::kRunKeeperName);
		return 2;
	}
	RunKeeper keeper(BPrivate::kControlDescriptor, (pid_t)parent);
	int status = keeper.Run(argv[2], argv + 3);
	RunKeeper::ExitAs(status);
}
