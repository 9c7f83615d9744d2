#ifndef VORLA_RUN_KEEPER_H
#define VORLA_RUN_KEEPER_H

#include <sys/types.h>

// One run of a program, kept: the keeper is the subreaper of everything
// the program starts, so that whatever session or process group a
// descendant moves to, and however it was orphaned, it stays below the
// keeper, which ends them all when the run ends.
class RunKeeper {
public:
	// `control` is the kit's socket (see RunKeeperProtocol.h); `parent`
	// the process the run dies with, 0 for none.
	RunKeeper(int control, pid_t parent);

	// Becomes the subreaper, starts `path` with `argv` and follows the
	// run until the program ends or the run is ended; then ends and reaps
	// every process left below it. The program's wait status, or -1 when
	// it never ran.
	int Run(const char* path, char* const* argv);

	// Leaves the way the program left: its exit status as is, or killed by
	// the signal that killed it.
	[[noreturn]] static void ExitAs(int status);

private:
	bool Prepare();
	bool Start(const char* path, char* const* argv);
	void Follow();
	void ReadSignals();
	void ReadCommands();
	void ReapChildren();
	void EndDescendants();
	bool ReapAfterKilling();

	int fControl;
	pid_t fParent;
	int fSignals;
	pid_t fProgram;
	int fStatus;
	bool fEnding;
};

#endif	// VORLA_RUN_KEEPER_H
