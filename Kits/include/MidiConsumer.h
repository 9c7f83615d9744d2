/*
 * Types the receiving end of MIDI data. The destructors are protected, so outside code gives an
 * endpoint up with Release(), not delete.
 */
#ifndef _MIDI_CONSUMER_H
#define _MIDI_CONSUMER_H

#include <MidiEndpoint.h>

class BMidiConsumer : public BMidiEndpoint {
protected:
								BMidiConsumer(const char* name, bool local,
									int32 id);
	virtual						~BMidiConsumer();

	friend class BMidiRoster;
};

// A consumer made in this process.
class BMidiLocalConsumer : public BMidiConsumer {
public:
								BMidiLocalConsumer(const char* name = NULL);

protected:
	virtual						~BMidiLocalConsumer();
};

#endif	// _MIDI_CONSUMER_H
