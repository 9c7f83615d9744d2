#include "SequencerPorts.h"

#include <stdarg.h>
#include <unistd.h>

#ifdef VORLA_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace BPrivate {

#ifdef VORLA_HAVE_ALSA

namespace {

void
silent_error_handler(const char*, int, const char*, int, const char*, ...)
{
}

}	// namespace


bool
list_sequencer_ports(std::vector<sequencer_port>* ports)
{
	ports->clear();
	// Without the device the library would only report that it is missing.
	if (access("/dev/snd/seq", R_OK | W_OK) != 0)
		return false;
	snd_lib_error_set_handler(silent_error_handler);

	snd_seq_t* sequencer = NULL;
	if (snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_DUPLEX,
			SND_SEQ_NONBLOCK) < 0)
		return false;
	int self = snd_seq_client_id(sequencer);

	snd_seq_client_info_t* client;
	snd_seq_port_info_t* port;
	snd_seq_client_info_alloca(&client);
	snd_seq_port_info_alloca(&port);
	snd_seq_client_info_set_client(client, -1);
	while (snd_seq_query_next_client(sequencer, client) >= 0) {
		int clientId = snd_seq_client_info_get_client(client);
		if (clientId == SND_SEQ_CLIENT_SYSTEM || clientId == self)
			continue;
		snd_seq_port_info_set_client(port, clientId);
		snd_seq_port_info_set_port(port, -1);
		while (snd_seq_query_next_port(sequencer, port) >= 0) {
			unsigned int caps = snd_seq_port_info_get_capability(port);
			if ((caps & SND_SEQ_PORT_CAP_NO_EXPORT) != 0)
				continue;
			sequencer_port entry;
			entry.client = clientId;
			entry.port = snd_seq_port_info_get_port(port);
			const char* name = snd_seq_port_info_get_name(port);
			entry.name = name != NULL ? name : "";
			entry.readable = (caps & SND_SEQ_PORT_CAP_READ) != 0
				&& (caps & SND_SEQ_PORT_CAP_SUBS_READ) != 0;
			entry.writable = (caps & SND_SEQ_PORT_CAP_WRITE) != 0
				&& (caps & SND_SEQ_PORT_CAP_SUBS_WRITE) != 0;
			if (entry.readable || entry.writable)
				ports->push_back(entry);
		}
	}
	snd_seq_close(sequencer);
	return true;
}

#else

bool
list_sequencer_ports(std::vector<sequencer_port>* ports)
{
	ports->clear();
	return false;
}

#endif

}	// namespace BPrivate
