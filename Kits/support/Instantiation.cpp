#include <Archivable.h>

#include <string.h>

#include <Message.h>

// Kept apart from Archivable.cpp so that only programs that rebuild objects
// from messages need the app kit's BMessage at link time.

bool
validate_instantiation(BMessage* from, const char* className)
{
	if (from == NULL || className == NULL)
		return false;
	const char* name;
	for (int32 i = 0; from->FindString("class", i, &name) == B_OK; i++) {
		if (strcmp(name, className) == 0)
			return true;
	}
	return false;
}


BArchivable*
instantiate_object(BMessage* from)
{
	if (from == NULL)
		return NULL;
	type_code type;
	int32 count;
	if (from->GetInfo("class", &type, &count) != B_OK || type != B_STRING_TYPE)
		return NULL;
	// The most derived class comes first; use the last one we know of, as
	// the platform does when a class of the chain is missing.
	for (int32 i = count - 1; i >= 0; i--) {
		const char* name;
		if (from->FindString("class", i, &name) != B_OK)
			continue;
		instantiation_func func = find_instantiation_func(name);
		if (func != NULL)
			return func(from);
	}
	return NULL;
}
