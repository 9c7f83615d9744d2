#ifndef _SEQUENCER_PORTS_H
#define _SEQUENCER_PORTS_H

// Internal to the Midi kit: the system sequencer's ports.

#include <string>
#include <vector>

namespace BPrivate {

struct sequencer_port {
	int			client;
	int			port;
	std::string	name;
	bool		readable;	// others can read from it: a producer
	bool		writable;	// others can write to it: a consumer
};

// False when there is no sequencer (no device, no library, or it cannot be
// opened); prints nothing.
bool list_sequencer_ports(std::vector<sequencer_port>* ports);

}	// namespace BPrivate

#endif	// _SEQUENCER_PORTS_H
