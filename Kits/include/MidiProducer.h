/*
 * Types the sending end of MIDI data. Protected destructors also rule out producers on the stack;
 * a local one is made with new.
 */
#ifndef _MIDI_PRODUCER_H
#define _MIDI_PRODUCER_H

#include <MidiEndpoint.h>

class BMidiProducer : public BMidiEndpoint {
protected:
								BMidiProducer(const char* name, bool local,
									int32 id);
	virtual						~BMidiProducer();

	friend class BMidiRoster;
};

// A producer made in this process.
class BMidiLocalProducer : public BMidiProducer {
public:
								BMidiLocalProducer(const char* name = NULL);

protected:
	virtual						~BMidiLocalProducer();
};

#endif	// _MIDI_PRODUCER_H
