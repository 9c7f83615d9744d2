#ifndef VORLA_RUN_KEEPER_PROTOCOL_H
#define VORLA_RUN_KEEPER_PROTOCOL_H

// Between the kernel kit, which starts every team through the run keeper,
// and the keeper, a small program beside the running executable that
// starts the team's program as its child and, as its subreaper, ends every
// process below it when the run ends.
//
//   vorla-run-keeper PARENT PATH ARG0 [ARG...]
//
// PARENT is the pid of the process the run is to die with (0: none), PATH
// the program to execute with the vector ARG0... The keeper's environment,
// directory and descriptors 0, 1 and 2 are the program's. Descriptor
// kControlDescriptor is one end of a stream socket whose other end the kit
// keeps: each byte read is a signal number, SIGKILL ending the run and any
// other signal going to the program's process group; the end of the stream
// (the kit's process has gone) ends the run too.

namespace BPrivate {

static const char kRunKeeperName[] = "vorla-run-keeper";
static const int kControlDescriptor = 3;

}	// namespace BPrivate

#endif	// VORLA_RUN_KEEPER_PROTOCOL_H
