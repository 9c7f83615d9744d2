/*
 * Constructs consumer endpoints by passing false to BMidiEndpoint; a local one also takes a newly
 * drawn endpoint id.
 */
#include <MidiConsumer.h>

#include "MidiRosterPrivate.h"


BMidiConsumer::BMidiConsumer(const char* name, bool local, int32 id)
	:
	BMidiEndpoint(name, false, local, id)
{
}


BMidiConsumer::~BMidiConsumer()
{
}


BMidiLocalConsumer::BMidiLocalConsumer(const char* name)
	:
	BMidiConsumer(name, true, BPrivate::new_local_endpoint_id())
{
}


BMidiLocalConsumer::~BMidiLocalConsumer()
{
}
