/*
 * Implements the reference-counted base of MIDI endpoints. An endpoint starts with one reference,
 * and the Release() that drops the last one deletes it. The count, the name and the registered
 * flag change under the roster lock, while nothing here alters the kind, locality or id after
 * construction.
 */
#include <MidiEndpoint.h>

#include <stdlib.h>
#include <string.h>

#include "MidiRosterPrivate.h"


BMidiEndpoint::BMidiEndpoint(const char* name, bool producer, bool local,
	int32 id)
	:
	fName(strdup(name != NULL ? name : "")),
	fID(id),
	fRefCount(1),
	fProducer(producer),
	fLocal(local),
	fRegistered(false)
{
}


BMidiEndpoint::~BMidiEndpoint()
{
	free(fName);
}


const char*
BMidiEndpoint::Name() const
{
	return fName;
}


void
BMidiEndpoint::SetName(const char* name)
{
	BPrivate::MidiRosterLock lock;
	free(fName);
	fName = strdup(name != NULL ? name : "");
}


int32
BMidiEndpoint::ID() const
{
	return fID;
}


bool
BMidiEndpoint::IsProducer() const
{
	return fProducer;
}


bool
BMidiEndpoint::IsConsumer() const
{
	return !fProducer;
}


bool
BMidiEndpoint::IsRemote() const
{
	return !fLocal;
}


bool
BMidiEndpoint::IsLocal() const
{
	return fLocal;
}


bool
BMidiEndpoint::IsValid() const
{
	return fID > 0;
}


status_t
BMidiEndpoint::Acquire()
{
	BPrivate::MidiRosterLock lock;
	fRefCount++;
	return B_OK;
}


status_t
BMidiEndpoint::Release()
{
	bool last;
	{
		// The count drop and the roster removal share one locked section, so FindEndpoint() on
		// another thread cannot hand out an endpoint whose count has reached 0.
		BPrivate::MidiRosterLock lock;
		if (fRefCount <= 0)
			return B_ERROR;
		last = --fRefCount == 0;
		// A registered endpoint whose last reference goes leaves the roster.
		if (last && fRegistered) {
			fRegistered = false;
			BPrivate::midi_unregister(this);
		}
	}
	if (last)
		delete this;
	return B_OK;
}


status_t
BMidiEndpoint::Register()
{
	if (!fLocal)
		return B_BAD_VALUE;
	// Registering takes no reference, so the roster alone does not keep the endpoint alive.
	BPrivate::MidiRosterLock lock;
	if (!fRegistered) {
		fRegistered = true;
		BPrivate::midi_register(this);
	}
	return B_OK;
}


status_t
BMidiEndpoint::Unregister()
{
	if (!fLocal)
		return B_BAD_VALUE;
	BPrivate::MidiRosterLock lock;
	if (fRegistered) {
		fRegistered = false;
		BPrivate::midi_unregister(this);
	}
	return B_OK;
}
