/*
 * Constructors that fix an endpoint's kind to producer; a local one also draws its id from the
 * roster.
 */
#include <MidiProducer.h>

#include "MidiRosterPrivate.h"


BMidiProducer::BMidiProducer(const char* name, bool local, int32 id)
	:
	BMidiEndpoint(name, true, local, id)
{
}


BMidiProducer::~BMidiProducer()
{
}


BMidiLocalProducer::BMidiLocalProducer(const char* name)
	:
	BMidiProducer(name, true, BPrivate::new_local_endpoint_id())
{
}


BMidiLocalProducer::~BMidiLocalProducer()
{
}
