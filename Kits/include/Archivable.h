#ifndef _ARCHIVABLE_H
#define _ARCHIVABLE_H

#include <SupportDefs.h>

class BMessage;

class BArchivable {
public:
	BArchivable();
	BArchivable(BMessage* from);
	virtual ~BArchivable();

	// Records nothing itself: each class adds its own fields and its "class" name.
	virtual status_t Archive(BMessage* into, bool deep = true) const;
	static BArchivable* Instantiate(BMessage* from);

	virtual status_t Perform(perform_code d, void* arg);
};

typedef BArchivable* (*instantiation_func)(BMessage*);

// Builds the object a message describes, through the instantiation function
// registered for the last "class" name of the message that has one. NULL for
// a message without "class", an unknown class, or a refused message.
BArchivable* instantiate_object(BMessage* from);

// True when the message has a "class" string item equal to className.
bool validate_instantiation(BMessage* from, const char* className);

// The function registered for className, or NULL.
instantiation_func find_instantiation_func(const char* className);

// Classes are registered explicitly (there is no add-on image to search):
// registering the same class again replaces its function. B_BAD_VALUE for a
// NULL or empty name or a NULL function.
status_t register_instantiation_func(const char* className, instantiation_func func);

#endif	// _ARCHIVABLE_H
