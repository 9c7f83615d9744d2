/*
 * Lists the ports that other clients offer on the ALSA sequencer, using a library loaded at run
 * time. A listing checks for the device, obtains the function table, opens a short-lived sequencer
 * client and walks every other client's ports before closing it again. The table is filled once
 * per process and shared by later listings. Builds without ALSA support get a version that reports
 * no sequencer.
 */
#include "SequencerPorts.h"

#include <dlfcn.h>
#include <stdarg.h>
#include <unistd.h>

#include <mutex>

#ifdef VORLA_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace BPrivate {

#ifdef VORLA_HAVE_ALSA

namespace {

const char* const kSequencerLibrary = "libasound.so.2";


// Replaces ALSA's default handler, which writes to standard error; failures reach the caller
// through return values instead.
void
silent_error_handler(const char*, int, const char*, int, const char*, ...)
{
}


// The sequencer library is opened the first time the ports are listed, not
// when the program starts: most runs never show a MIDI menu, and every
// library loaded at start-up delays the first window.
struct SequencerLibrary {
	decltype(&snd_lib_error_set_handler) setErrorHandler = NULL;
	decltype(&snd_seq_open) open = NULL;
	decltype(&snd_seq_close) close = NULL;
	decltype(&snd_seq_client_id) clientId = NULL;
	decltype(&snd_seq_client_info_malloc) newClientInfo = NULL;
	decltype(&snd_seq_client_info_free) freeClientInfo = NULL;
	decltype(&snd_seq_client_info_set_client) setClient = NULL;
	decltype(&snd_seq_client_info_get_client) getClient = NULL;
	decltype(&snd_seq_query_next_client) nextClient = NULL;
	decltype(&snd_seq_port_info_malloc) newPortInfo = NULL;
	decltype(&snd_seq_port_info_free) freePortInfo = NULL;
	decltype(&snd_seq_port_info_set_client) setPortClient = NULL;
	decltype(&snd_seq_port_info_set_port) setPort = NULL;
	decltype(&snd_seq_query_next_port) nextPort = NULL;
	decltype(&snd_seq_port_info_get_capability) capability = NULL;
	decltype(&snd_seq_port_info_get_port) getPort = NULL;
	decltype(&snd_seq_port_info_get_name) name = NULL;

	bool Load();
};


// `Function` is deduced from the table member, so each symbol is cast to the type its ALSA header
// declares.
template<typename Function>
bool
resolve(void* library, const char* symbol, Function& function)
{
	function = reinterpret_cast<Function>(dlsym(library, symbol));
	return function != NULL;
}


bool
SequencerLibrary::Load()
{
	// Kept open for the process: the ports' names come from it.
	void* library = dlopen(kSequencerLibrary, RTLD_NOW | RTLD_LOCAL);
	if (library == NULL)
		return false;
	// The chain stops at the first missing symbol and leaves later members NULL, so a partly
	// filled table must not be used; Load() then returns false.
	bool complete
		= resolve(library, "snd_lib_error_set_handler", setErrorHandler)
		&& resolve(library, "snd_seq_open", open)
		&& resolve(library, "snd_seq_close", close)
		&& resolve(library, "snd_seq_client_id", clientId)
		&& resolve(library, "snd_seq_client_info_malloc", newClientInfo)
		&& resolve(library, "snd_seq_client_info_free", freeClientInfo)
		&& resolve(library, "snd_seq_client_info_set_client", setClient)
		&& resolve(library, "snd_seq_client_info_get_client", getClient)
		&& resolve(library, "snd_seq_query_next_client", nextClient)
		&& resolve(library, "snd_seq_port_info_malloc", newPortInfo)
		&& resolve(library, "snd_seq_port_info_free", freePortInfo)
		&& resolve(library, "snd_seq_port_info_set_client", setPortClient)
		&& resolve(library, "snd_seq_port_info_set_port", setPort)
		&& resolve(library, "snd_seq_query_next_port", nextPort)
		&& resolve(library, "snd_seq_port_info_get_capability", capability)
		&& resolve(library, "snd_seq_port_info_get_port", getPort)
		&& resolve(library, "snd_seq_port_info_get_name", name);
	if (!complete) {
		dlclose(library);
		return false;
	}
	setErrorHandler(silent_error_handler);
	return true;
}


// NULL when the library cannot be had.
const SequencerLibrary*
sequencer_library()
{
	// A failed load is remembered too, so installing the library later has no effect until the
	// process restarts. call_once also makes `loaded` visible to threads that arrive after the
	// first.
	static std::once_flag once;
	static SequencerLibrary library;
	static bool loaded = false;
	std::call_once(once, [] { loaded = library.Load(); });
	return loaded ? &library : NULL;
}


// Appends one client's usable ports to `ports`. `port` is scratch storage owned by the caller and
// doubles as the cursor of the query.
void
add_ports_of(const SequencerLibrary& alsa, snd_seq_t* sequencer,
	int clientId, snd_seq_port_info_t* port,
	std::vector<sequencer_port>* ports)
{
	alsa.setPortClient(port, clientId);
	// The query moves to the next port number above the one stored, so -1 makes it begin with port
	// 0.
	alsa.setPort(port, -1);
	while (alsa.nextPort(sequencer, port) >= 0) {
		unsigned int caps = alsa.capability(port);
		if ((caps & SND_SEQ_PORT_CAP_NO_EXPORT) != 0)
			continue;
		sequencer_port entry;
		entry.client = clientId;
		entry.port = alsa.getPort(port);
		const char* name = alsa.name(port);
		entry.name = name != NULL ? name : "";
		// Both bits are required: the port must support the direction and also let others
		// subscribe to it. A port with READ but no SUBS_READ is not readable here, and one that
		// fails in both directions is dropped.
		entry.readable = (caps & SND_SEQ_PORT_CAP_READ) != 0
			&& (caps & SND_SEQ_PORT_CAP_SUBS_READ) != 0;
		entry.writable = (caps & SND_SEQ_PORT_CAP_WRITE) != 0
			&& (caps & SND_SEQ_PORT_CAP_SUBS_WRITE) != 0;
		if (entry.readable || entry.writable)
			ports->push_back(entry);
	}
}

}	// namespace


bool
list_sequencer_ports(std::vector<sequencer_port>* ports)
{
	ports->clear();
	// Without the device the library would only report that it is missing.
	if (access("/dev/snd/seq", R_OK | W_OK) != 0)
		return false;
	const SequencerLibrary* alsa = sequencer_library();
	if (alsa == NULL)
		return false;

	snd_seq_t* sequencer = NULL;
	if (alsa->open(&sequencer, "default", SND_SEQ_OPEN_DUPLEX,
			SND_SEQ_NONBLOCK) < 0)
		return false;
	// Opening the sequencer makes this process a client as well, so its own id is needed to leave
	// it out of the list below.
	int self = alsa->clientId(sequencer);

	snd_seq_client_info_t* client = NULL;
	snd_seq_port_info_t* port = NULL;
	if (alsa->newClientInfo(&client) < 0 || alsa->newPortInfo(&port) < 0) {
		// A non-NULL `client` means the second allocation failed, so only the client info and the
		// handle need releasing.
		if (client != NULL)
			alsa->freeClientInfo(client);
		alsa->close(sequencer);
		return false;
	}
	// As with ports, -1 places the cursor before client 0.
	alsa->setClient(client, -1);
	while (alsa->nextClient(sequencer, client) >= 0) {
		int clientId = alsa->getClient(client);
		if (clientId != SND_SEQ_CLIENT_SYSTEM && clientId != self)
			add_ports_of(*alsa, sequencer, clientId, port, ports);
	}
	alsa->freePortInfo(port);
	alsa->freeClientInfo(client);
	alsa->close(sequencer);
	// True with an empty list is a valid result: the sequencer exists but offers no usable ports,
	// which still lets MidiRoster() return a roster.
	return true;
}

#else

// With this version the roster holds local endpoints only, and MidiRoster() returns NULL until one
// is registered.
bool
list_sequencer_ports(std::vector<sequencer_port>* ports)
{
	ports->clear();
	return false;
}

#endif

}	// namespace BPrivate
