#ifndef VORLA_KITS_MESSAGE_MAGIC_H
#define VORLA_KITS_MESSAGE_MAGIC_H

#include <SupportDefs.h>

namespace BPrivate {

// The first four bytes of a flattened message, read as a little-endian
// number: as this platform writes them, and as a writer of the other byte
// order leaves them. The application kit reads messages by them; the storage
// kit knows a message file by them without reading it.
const uint32 kMessageMagic = 'FOB1';
const uint32 kSwappedMessageMagic = 0x31424F46;

}	// namespace BPrivate

#endif	// VORLA_KITS_MESSAGE_MAGIC_H
