#ifndef _MIDI_ROSTER_PRIVATE_H
#define _MIDI_ROSTER_PRIVATE_H

// Internal to the Midi kit.

#include <mutex>

#include <SupportDefs.h>

class BMidiEndpoint;

namespace BPrivate {

// Guards every endpoint's count and name and the roster's lists.
std::recursive_mutex& midi_roster_mutex();

class MidiRosterLock {
public:
	MidiRosterLock() : fLock(midi_roster_mutex()) {}
private:
	std::lock_guard<std::recursive_mutex> fLock;
};

int32 new_local_endpoint_id();
// With the roster lock held.
void midi_register(BMidiEndpoint* endpoint);
void midi_unregister(BMidiEndpoint* endpoint);

}	// namespace BPrivate

#endif	// _MIDI_ROSTER_PRIVATE_H
