/*
 * Keeps the process's registered endpoints and a mirror of the system sequencer's ports in two
 * maps keyed by id. Enumeration and lookup run under the roster lock and take a reference for the
 * caller, who must Release() it. The mirror is rebuilt when an enumeration starts, when a lookup
 * misses and when the roster is requested.
 */
#include <MidiRoster.h>

#include <map>

#include "MidiRosterPrivate.h"
#include "SequencerPorts.h"

namespace {

// Ids above this name sequencer ports; local endpoints count up from 1.
const int32 kRemoteIdBase = 0x1000000;

class RemoteProducer : public BMidiProducer {
public:
	RemoteProducer(const char* name, int32 id)
		: BMidiProducer(name, false, id) {}
};

class RemoteConsumer : public BMidiConsumer {
public:
	RemoteConsumer(const char* name, int32 id)
		: BMidiConsumer(name, false, id) {}
};

// Both under midi_roster_mutex(). The local map does not own its endpoints;
// the remote one holds one reference to each.
std::map<int32, BMidiEndpoint*> sLocal;
std::map<int32, BMidiEndpoint*> sRemote;
bool sHaveSequencer = false;
int32 sNextLocalId = 1;
BMidiRoster* sRoster = NULL;


// Needs the roster lock. Each rebuild creates new objects, so a port keeps its id but not its
// pointer; an old endpoint lives on while a caller still holds a reference.
void
refresh_remote()
{
	std::vector<BPrivate::sequencer_port> ports;
	bool present = BPrivate::list_sequencer_ports(&ports);
	std::map<int32, BMidiEndpoint*> old;
	old.swap(sRemote);
	sHaveSequencer = present;
	for (const BPrivate::sequencer_port& port : ports) {
		// Bit 0 separates a port's two directions: client 20, port 1 gives 0x1140002 for the
		// producer and 0x1140003 for the consumer.
		int32 id = kRemoteIdBase + ((port.client & 0xff) << 16)
			+ ((port.port & 0x7fff) << 1);
		if (port.readable)
			sRemote[id] = new RemoteProducer(port.name.c_str(), id);
		if (port.writable)
			sRemote[id + 1] = new RemoteConsumer(port.name.c_str(), id + 1);
	}
	for (auto& entry : old)
		entry.second->Release();
}


// Returns the matching endpoint with the smallest id above `id`. The maps are ordered, so the
// first match in each is enough.
BMidiEndpoint*
next_after(int32 id, bool wantProducer, bool wantConsumer)
{
	BMidiEndpoint* best = NULL;
	for (auto* list : {&sLocal, &sRemote}) {
		auto found = list->upper_bound(id);
		while (found != list->end()) {
			BMidiEndpoint* candidate = found->second;
			if ((wantProducer && candidate->IsProducer())
				|| (wantConsumer && candidate->IsConsumer())) {
				if (best == NULL || candidate->ID() < best->ID())
					best = candidate;
				break;
			}
			++found;
		}
	}
	return best;
}


// Passing 0 or less in `*id` starts an enumeration; at the end `*id` stays unchanged.
BMidiEndpoint*
next_endpoint(int32* id, bool wantProducer, bool wantConsumer)
{
	if (id == NULL)
		return NULL;
	BPrivate::MidiRosterLock lock;
	if (*id <= 0)
		refresh_remote();
	BMidiEndpoint* endpoint = next_after(*id, wantProducer, wantConsumer);
	if (endpoint == NULL)
		return NULL;
	*id = endpoint->ID();
	endpoint->Acquire();
	return endpoint;
}

}	// namespace


namespace BPrivate {

// Recursive because refresh_remote() and next_endpoint() call Release() and Acquire(), which lock
// again on the same thread.
std::recursive_mutex&
midi_roster_mutex()
{
	static std::recursive_mutex* sMutex = new std::recursive_mutex;
	return *sMutex;
}


// Ids are not reused; once they run out, -1 makes IsValid() false.
int32
new_local_endpoint_id()
{
	MidiRosterLock lock;
	if (sNextLocalId >= kRemoteIdBase)
		return -1;
	return sNextLocalId++;
}


void
midi_register(BMidiEndpoint* endpoint)
{
	sLocal[endpoint->ID()] = endpoint;
}


void
midi_unregister(BMidiEndpoint* endpoint)
{
	sLocal.erase(endpoint->ID());
}

}	// namespace BPrivate


BMidiRoster::BMidiRoster()
{
}


BMidiRoster::~BMidiRoster()
{
}


BMidiEndpoint*
BMidiRoster::NextEndpoint(int32* id)
{
	return next_endpoint(id, true, true);
}


BMidiProducer*
BMidiRoster::NextProducer(int32* id)
{
	return static_cast<BMidiProducer*>(next_endpoint(id, true, false));
}


BMidiConsumer*
BMidiRoster::NextConsumer(int32* id)
{
	return static_cast<BMidiConsumer*>(next_endpoint(id, false, true));
}


BMidiEndpoint*
BMidiRoster::FindEndpoint(int32 id, bool localOnly)
{
	BPrivate::MidiRosterLock lock;
	auto found = sLocal.find(id);
	if (found != sLocal.end()) {
		found->second->Acquire();
		return found->second;
	}
	if (localOnly)
		return NULL;
	found = sRemote.find(id);
	if (found == sRemote.end()) {
		refresh_remote();
		found = sRemote.find(id);
		if (found == sRemote.end())
			return NULL;
	}
	found->second->Acquire();
	return found->second;
}


// NULL means neither a sequencer nor a registered local endpoint exists.
BMidiRoster*
BMidiRoster::MidiRoster()
{
	BPrivate::MidiRosterLock lock;
	refresh_remote();
	if (!sHaveSequencer && sLocal.empty())
		return NULL;
	if (sRoster == NULL)
		sRoster = new BMidiRoster;
	return sRoster;
}
