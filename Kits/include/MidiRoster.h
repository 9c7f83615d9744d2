#ifndef _MIDI_ROSTER_H
#define _MIDI_ROSTER_H

#include <MidiConsumer.h>
#include <MidiEndpoint.h>
#include <MidiProducer.h>
#include <SupportDefs.h>

// The MIDI endpoints known to the process: the system's sequencer ports
// (readable ports are producers, writable ones consumers; a port that is
// both gives one of each) and the local endpoints registered here.
class BMidiRoster {
public:
	// The endpoint with the next higher id after *id (start from 0), and its
	// id in *id; NULL when there is none. The caller releases the endpoint.
	static	BMidiEndpoint*		NextEndpoint(int32* id);
	static	BMidiProducer*		NextProducer(int32* id);
	static	BMidiConsumer*		NextConsumer(int32* id);

	// Acquired for the caller, or NULL.
	static	BMidiEndpoint*		FindEndpoint(int32 id, bool localOnly = false);

	// NULL when there is neither a sequencer nor a registered endpoint.
	static	BMidiRoster*		MidiRoster();

private:
								BMidiRoster();
								~BMidiRoster();
};

#endif	// _MIDI_ROSTER_H
