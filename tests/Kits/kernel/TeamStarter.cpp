// kernel_team_starter ENGINE DIRECTORY MARK: starts ENGINE as a team the way
// a window does, from a thread that ends once the team runs, with MARK as
// its whole environment, DIRECTORY as its directory and a pseudo-terminal
// as its output, then copies the terminal to standard output until it is
// killed. Tests kill it to see what becomes of the team when the process
// that started it dies.

#include <OS.h>

#include <fcntl.h>
#include <unistd.h>

#include <thread>

int
main(int argc, char** argv)
{
	if (argc != 4)
		return 2;
	int master = -1, slave = -1;
	int input[2];
	if (open_pseudo_terminal(&master, &slave) != B_OK || pipe2(input, O_CLOEXEC) != 0)
		return 1;
	close(input[1]);
	thread_id team = -1;
	std::thread window([&] {
		const char* arguments[] = { argv[1], nullptr };
		const char* environment[] = { argv[3], nullptr };
		const int descriptors[3] = { input[0], slave, slave };
		team = load_image_etc(1, arguments, environment, descriptors, argv[2]);
		if (team >= 0)
			resume_thread(team);
	});
	window.join();
	close(slave);
	if (team < 0)
		return 1;
	char buffer[4096];
	ssize_t got;
	while ((got = read(master, buffer, sizeof(buffer))) > 0) {
		if (write(STDOUT_FILENO, buffer, (size_t)got) != got)
			break;
	}
	for (;;)
		pause();
}
