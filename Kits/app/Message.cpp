/*
 * Holds named, typed items and converts whole messages to and from a flat byte form. Each name has
 * one Field with its items packed in a buffer, and FieldList keeps the fields in order and indexes
 * them by name. The typed accessors are generated from one table: Add and Replace encode a value
 * and pass the bytes to AddData or ReplaceData, Find and Get decode what FindData returns. Data
 * and strings found this way point into the field's buffer, so they last only until the message
 * changes. MessageCodec writes and parses the flat form.
 */
#include <Message.h>

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <array>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <DataIO.h>
#include <Entry.h>
#include <MessageMagic.h>

namespace {

using BPrivate::kMessageMagic;
using BPrivate::kSwappedMessageMagic;

const uint8 kHeaderValid = 0x01;
const uint8 kHeaderTargetToken = 0x02;
const uint8 kHeaderReplyInfo = 0x04;
// Magic, checksum, total size and code at four bytes each, then one byte of flags: 4 * 4 + 1.
const size_t kBaseHeaderSize = 17;
const size_t kTargetTokenSize = 4;
const size_t kReplyInfoSize = 3 * 4 + 4;

const uint8 kFieldValid = 0x01;
// Count and data size take one byte each instead of four. Parse accepts such fields, but Flatten
// does not write them.
const uint8 kFieldMiniData = 0x02;
const uint8 kFieldFixedSize = 0x04;
// The count is left out of the record and taken as 1.
const uint8 kFieldSingleItem = 0x08;

// A message read from a stream may not announce more than this.
const ssize_t kMaxStreamMessageSize = 64 * 1024 * 1024;

// A ref flattens as int32 device, int64 directory, then the name and the
// directory path, each with its NUL.
const size_t kRefHeaderSize = 4 + 8;

// Messages nested deeper than this are printed as plain bytes, which bounds the recursion.
const int kMaxPrintDepth = 16;


uint16
swap16(uint16 value)
{
	return __builtin_bswap16(value);
}


uint32
swap32(uint32 value)
{
	return __builtin_bswap32(value);
}


uint64
swap64(uint64 value)
{
	return __builtin_bswap64(value);
}


void
put_uint32(std::vector<char>& out, uint32 value)
{
	// The flattened form is little-endian, whatever the host.
	char bytes[4] = {(char)(value & 0xff), (char)((value >> 8) & 0xff),
		(char)((value >> 16) & 0xff), (char)((value >> 24) & 0xff)};
	out.insert(out.end(), bytes, bytes + 4);
}


// The low half goes first, so the eight bytes are little-endian as a whole.
void
put_uint64(std::vector<char>& out, uint64 value)
{
	put_uint32(out, (uint32)value);
	put_uint32(out, (uint32)(value >> 32));
}


// Rounds up to a multiple of 8: 7 gives 8, 8 stays 8 and 9 gives 16.
size_t
padded8(size_t size)
{
	return (size + 7) & ~(size_t)7;
}


uint32
header_checksum(const uint8* header, size_t size)
{
	uint32 sum = 0;
	// Skips the magic and the checksum itself, so the sum can be stored after it is worked out.
	// The total size at offset 8 is covered and must be in place before.
	size_t i = 8;
	for (; i + 4 <= size; i += 4) {
		sum += ((uint32)header[i] << 24) | ((uint32)header[i + 1] << 16)
			| ((uint32)header[i + 2] << 8) | header[i + 3];
	}
	// Bytes that do not fill a word are added as a running value. In the 17-byte header the words
	// at 8 and 12 are followed by just the flags byte at 16.
	uint32 tail = 0;
	for (; i < size; i++) {
		tail = (tail << 8) + header[i];
		sum += tail;
	}
	return sum;
}


// The size of one item of the types whose items must have one size, or 0.
size_t
known_item_size(type_code type)
{
	switch (type) {
		case B_BOOL_TYPE:
		case B_INT8_TYPE:
		case B_UINT8_TYPE:
		case B_CHAR_TYPE:
			return 1;
		case B_INT16_TYPE:
		case B_UINT16_TYPE:
			return 2;
		case B_INT32_TYPE:
		case B_UINT32_TYPE:
		case B_FLOAT_TYPE:
			return 4;
		case B_INT64_TYPE:
		case B_UINT64_TYPE:
		case B_DOUBLE_TYPE:
		case B_OFF_T_TYPE:
		case B_POINT_TYPE:
			return 8;
		case B_RECT_TYPE:
			return 16;
		// Zero means that no size is enforced, as for strings, refs, messages and pointers.
		default:
			return 0;
	}
}


// The width of the numbers an item of the type is made of, for swapping the
// byte order; 0 when its bytes are not numbers (or unknown to us).
size_t
swap_word_size(type_code type, size_t itemSize)
{
	switch (type) {
		case B_INT16_TYPE:
		case B_UINT16_TYPE:
			return 2;
		case B_INT32_TYPE:
		case B_UINT32_TYPE:
		case B_FLOAT_TYPE:
		// Points and rectangles consist of floats, so they are swapped four bytes at a time and
		// not as a whole item.
		case B_POINT_TYPE:
		case B_RECT_TYPE:
			return 4;
		case B_INT64_TYPE:
		case B_UINT64_TYPE:
		case B_DOUBLE_TYPE:
		case B_OFF_T_TYPE:
			return 8;
		// The width of these depends on the sender, so the item's own size decides. An item of
		// another size is left as it is.
		case B_POINTER_TYPE:
		case B_SIZE_T_TYPE:
		case B_SSIZE_T_TYPE:
		case B_TIME_TYPE:
			return itemSize == 4 || itemSize == 8 ? itemSize : 0;
		default:
			return 0;
	}
}


template<typename T>
void
swap_each(char* data, size_t size, T (*swap)(T))
{
	// Copies each value out and back, because the bytes need not be aligned for T. A rest shorter
	// than one value stays untouched.
	for (size_t i = 0; i + sizeof(T) <= size; i += sizeof(T)) {
		T value;
		memcpy(&value, data + i, sizeof(T));
		value = swap(value);
		memcpy(data + i, &value, sizeof(T));
	}
}


void
swap_words(char* data, size_t size, size_t wordSize)
{
	switch (wordSize) {
		case 2:
			swap_each(data, size, swap16);
			break;
		case 4:
			swap_each(data, size, swap32);
			break;
		case 8:
			swap_each(data, size, swap64);
			break;
	}
}


// The size a flattened message's header announces, in either byte order.
status_t
announced_size(const uint8* header, uint32* size)
{
	// Put together as little-endian. A sender with the other byte order shows up as the swapped
	// magic, and then its size needs swapping too.
	uint32 magic = (uint32)header[0] | ((uint32)header[1] << 8)
		| ((uint32)header[2] << 16) | ((uint32)header[3] << 24);
	if (magic != kMessageMagic && magic != kSwappedMessageMagic)
		return B_NOT_A_MESSAGE;
	// Reads bytes 8 to 11, so the caller must have at least 12 bytes at hand.
	memcpy(size, header + 8, 4);
	if (magic == kSwappedMessageMagic)
		*size = swap32(*size);
	return B_OK;
}


bool
is_string_type(type_code type)
{
	return type == B_STRING_TYPE || type == B_MIME_STRING_TYPE;
}


// A ref's bytes: the fixed part, a name with its NUL, and optionally a
// directory path with its NUL (the platform itself writes none).
bool
parse_ref(const char* data, size_t size, int32* device, int64* directory,
	const char** name, const char** path)
{
	// The smallest ref has 13 bytes: the numbers and the NUL of an empty name.
	if (size < kRefHeaderSize + 1)
		return false;
	// The numbers are taken as they lie, without swapping. On success name and path point into
	// data and live no longer than it does.
	memcpy(device, data, 4);
	memcpy(directory, data + 4, 8);
	const char* strings = data + kRefHeaderSize;
	size_t left = size - kRefHeaderSize;
	const char* nameEnd = (const char*)memchr(strings, '\0', left);
	if (nameEnd == NULL)
		return false;
	*name = strings;
	size_t nameSize = nameEnd - strings + 1;
	// Nothing follows the name. A 14-byte ref named "a" has left = 2 and nameSize = 2, so its path
	// is empty.
	if (nameSize == left) {
		*path = "";
		return true;
	}
	const char* pathStart = strings + nameSize;
	left -= nameSize;
	const char* pathEnd = (const char*)memchr(pathStart, '\0', left);
	// The path's NUL has to be the very last byte; anything behind it makes the ref malformed.
	if (pathEnd == NULL || (size_t)(pathEnd - pathStart + 1) != left)
		return false;
	*path = pathStart;
	return true;
}


// Reads numbers in the byte order of the message being read, never beyond end.
class FlatReader {
public:
	FlatReader(const uint8* data, size_t size, bool swap)
		: fData(data), fSize(size), fOffset(0), fSwap(swap) {}

	size_t Offset() const { return fOffset; }
	size_t Left() const { return fSize - fOffset; }

	bool Skip(size_t count)
	{
		// Compared with what is left instead of adding to the offset, so a huge count cannot
		// overflow. A refused call leaves the position where it was.
		if (count > Left())
			return false;
		fOffset += count;
		return true;
	}

	bool Read8(uint8* value)
	{
		if (Left() < 1)
			return false;
		*value = fData[fOffset++];
		return true;
	}

	bool Read32(uint32* value)
	{
		if (Left() < 4)
			return false;
		uint32 raw = (uint32)fData[fOffset] | ((uint32)fData[fOffset + 1] << 8)
			| ((uint32)fData[fOffset + 2] << 16) | ((uint32)fData[fOffset + 3] << 24);
		*value = fSwap ? swap32(raw) : raw;
		fOffset += 4;
		return true;
	}

	// Returns a pointer into the buffer being read, not a copy.
	const uint8* Bytes(size_t count)
	{
		if (count > Left())
			return NULL;
		const uint8* bytes = fData + fOffset;
		fOffset += count;
		return bytes;
	}

private:
	const uint8* fData;
	size_t fSize;
	size_t fOffset;
	bool fSwap;
};

}	// namespace


// Fixed-size items lie back to back in data; variable-size items are packed
// in data as well, each ending where `ends` says (and starting where the one
// before it ended). One buffer per field and four bytes per item keep a
// hostile message from costing much more memory than its bytes.
struct BMessage::Field {
	std::string name;
	type_code type;
	bool fixedSize;
	// Zero in a field of variable-size items, where `ends` gives the sizes.
	size_t itemSize;
	int32 count;
	// The bytes the items take in the flattened form, padding included.
	size_t flatDataSize = 0;
	std::vector<char> data;
	// Item data is limited to INT32_MAX bytes, so offsets fit in 32 bits.
	std::vector<uint32> ends;

	size_t ItemStart(int32 index) const
	{
		return index == 0 ? 0 : ends[index - 1];
	}

	// For a variable-size field with the items "ab" and "c", NULs included, ends is {3, 5}, so
	// item 1 starts at 3 and has 2 bytes.
	const char* ItemData(int32 index, size_t* size) const
	{
		if (fixedSize) {
			*size = itemSize;
			return data.data() + index * itemSize;
		}
		size_t start = ItemStart(index);
		*size = ends[index] - start;
		return data.data() + start;
	}

	// Room for `more` items of `bytes` bytes in all. Fields read from many
	// records of one name grow geometrically, never by one record at a time.
	void Reserve(size_t more, size_t bytes)
	{
		if (!fixedSize)
			grow(ends, more);
		grow(data, bytes);
	}

	void Append(const void* bytes, size_t size)
	{
		data.insert(data.end(), (const char*)bytes, (const char*)bytes + size);
		if (!fixedSize) {
			try {
				ends.push_back((uint32)data.size());
			} catch (...) {
				// Takes the new bytes out again, so that data and ends still agree after a failed
				// allocation.
				data.resize(data.size() - size);
				throw;
			}
		}
		// A variable-size item is flattened with a four-byte length and padded: 3 bytes take 8, 5
		// bytes take 16. A fixed-size item takes just its own bytes.
		flatDataSize += fixedSize ? size : padded8(4 + size);
		count++;
	}

	void Remove(int32 index)
	{
		if (fixedSize) {
			data.erase(data.begin() + index * itemSize,
				data.begin() + (index + 1) * itemSize);
			flatDataSize -= itemSize;
		} else {
			size_t offset = ItemStart(index);
			size_t size = ends[index] - offset;
			data.erase(data.begin() + offset, data.begin() + offset + size);
			ends.erase(ends.begin() + index);
			// The items behind the removed one have moved down by its size, and their ends must
			// follow.
			for (size_t i = index; i < ends.size(); i++)
				ends[i] -= size;
			flatDataSize -= padded8(4 + size);
		}
		count--;
	}

	void Replace(int32 index, const void* bytes, size_t size)
	{
		if (fixedSize) {
			// The size must equal itemSize, or the copy would run into the next item; _ReplaceItem
			// checks that beforehand.
			memcpy(data.data() + index * itemSize, bytes, size);
			return;
		}
		size_t offset = ItemStart(index);
		size_t oldSize = ends[index] - offset;
		data.erase(data.begin() + offset, data.begin() + offset + oldSize);
		data.insert(data.begin() + offset, (const char*)bytes,
			(const char*)bytes + size);
		flatDataSize = flatDataSize - padded8(4 + oldSize) + padded8(4 + size);
		// Covers the replaced item and all behind it. The old size is subtracted first, which
		// cannot go below zero because each of these ends includes it.
		for (size_t i = index; i < ends.size(); i++)
			ends[i] = ends[i] - oldSize + size;
	}

	size_t DataSize() const
	{
		return flatDataSize;
	}

	size_t FlattenedSize() const
	{
		// Flags, type, count unless it is 1, data size, name length, name and data, as
		// MessageCodec::Flatten writes them; the two must change together. One int32 named "x"
		// takes 1 + 4 + 4 + 1 + 1 + 4 = 15 bytes.
		return 1 + 4 + (count == 1 ? 0 : 4) + 4 + 1 + name.size() + DataSize();
	}

private:
	template<typename T>
	static void grow(std::vector<T>& vector, size_t more)
	{
		size_t needed = vector.size() + more;
		// An empty vector gets exactly what it needs, a filled one at least twice its capacity:
		// full at 10 with one more item, it grows to 20.
		if (needed > vector.capacity())
			vector.reserve(vector.empty() ? needed
				: max_c(needed, 2 * vector.capacity()));
	}
};


// The vector owns the fields and keeps the order in which they were added. The keys of byName are
// views of each field's own name, so a field must stay at its address and keep its name while it
// is listed.
struct BMessage::FieldList {
	std::vector<std::unique_ptr<Field>> fields;
	std::unordered_map<std::string_view, Field*> byName;

	Field* Find(std::string_view name) const
	{
		auto found = byName.find(name);
		return found != byName.end() ? found->second : NULL;
	}

	Field* Add(std::string_view name, type_code type, bool fixedSize, size_t itemSize)
	{
		auto field = std::make_unique<Field>();
		field->name = name;
		field->type = type;
		field->fixedSize = fixedSize;
		field->itemSize = itemSize;
		field->count = 0;
		Field* result = field.get();
		fields.push_back(std::move(field));
		try {
			byName.emplace(std::string_view(result->name), result);
		} catch (...) {
			// Without its index entry the field could not be found by name, so it is taken out
			// again.
			fields.pop_back();
			throw;
		}
		return result;
	}

	void Remove(Field* field)
	{
		// Must come before the field is destroyed, because the key refers to the field's name.
		byName.erase(std::string_view(field->name));
		for (auto it = fields.begin(); it != fields.end(); ++it) {
			if (it->get() == field) {
				fields.erase(it);
				break;
			}
		}
	}

	// Builds both containers aside and swaps them in at the end, so a failed allocation leaves
	// this list unchanged. The index is made anew, since its keys have to refer to the names of
	// the copies.
	void CopyFrom(const FieldList& other)
	{
		std::vector<std::unique_ptr<Field>> copies;
		std::unordered_map<std::string_view, Field*> names;
		copies.reserve(other.fields.size());
		for (const auto& field : other.fields) {
			copies.push_back(std::make_unique<Field>(*field));
			names.emplace(std::string_view(copies.back()->name), copies.back().get());
		}
		fields.swap(copies);
		byName.swap(names);
	}
};


namespace {

// An empty name is valid. Flatten stores the length in one byte, so names need an upper limit.
bool
valid_name(const char* name)
{
	return name != NULL && strlen(name) <= B_FIELD_NAME_LENGTH;
}

}	// namespace


namespace BPrivate {

class MessageCodec {
public:
	typedef BMessage::Field Field;
	typedef BMessage::FieldList FieldList;

	static status_t Parse(const uint8* buffer, size_t size, uint32* what,
		FieldList* list);
	static status_t Flatten(uint32 what, const FieldList& list, std::vector<char>& out);
	static status_t Flatten(const BMessage& message, std::vector<char>& out)
	{
		return Flatten(message.what, *message.fFields, out);
	}
};


// The fields go into list; the caller drops it when the message turns out malformed.
status_t
MessageCodec::Parse(const uint8* buffer, size_t size, uint32* what, FieldList* list)
{
	if (size < kBaseHeaderSize)
		return B_BAD_DATA;
	uint32 magic = (uint32)buffer[0] | ((uint32)buffer[1] << 8) | ((uint32)buffer[2] << 16)
		| ((uint32)buffer[3] << 24);
	bool swap;
	if (magic == kMessageMagic)
		swap = false;
	else if (magic == kSwappedMessageMagic)
		swap = true;
	else
		return B_NOT_A_MESSAGE;

	FlatReader header(buffer, size, swap);
	uint32 checksum, flatSize, code;
	uint8 flags;
	header.Skip(4);
	if (!header.Read32(&checksum) || !header.Read32(&flatSize) || !header.Read32(&code)
		|| !header.Read8(&flags)) {
		return B_BAD_DATA;
	}
	(void)checksum;
	// The buffer may be longer than the message it holds. The smallest message has 18 bytes, the
	// header and the byte that ends the fields.
	if (flatSize > size || flatSize < kBaseHeaderSize + 1)
		return B_BAD_DATA;

	// Bounded by the announced size and not by the buffer, so no field can reach into bytes that
	// follow the message.
	FlatReader reader(buffer, flatSize, swap);
	reader.Skip(kBaseHeaderSize);
	// The optional header parts are only stepped over; nothing in them is kept.
	if ((flags & kHeaderTargetToken) != 0 && !reader.Skip(kTargetTokenSize))
		return B_BAD_DATA;
	if ((flags & kHeaderReplyInfo) != 0 && !reader.Skip(kReplyInfoSize))
		return B_BAD_DATA;

	// Reads one field record a turn. The list ends with a flags byte without kFieldValid, and
	// running out of bytes before it makes the message malformed.
	while (true) {
		uint8 fieldFlags;
		if (!reader.Read8(&fieldFlags))
			return B_BAD_DATA;
		if ((fieldFlags & kFieldValid) == 0)
			break;

		uint32 type, count = 1, dataSize;
		if (!reader.Read32(&type))
			return B_BAD_DATA;
		if ((fieldFlags & kFieldMiniData) != 0) {
			uint8 small;
			if ((fieldFlags & kFieldSingleItem) == 0) {
				if (!reader.Read8(&small))
					return B_BAD_DATA;
				count = small;
			}
			if (!reader.Read8(&small))
				return B_BAD_DATA;
			dataSize = small;
		} else {
			if ((fieldFlags & kFieldSingleItem) == 0 && !reader.Read32(&count))
				return B_BAD_DATA;
			if (!reader.Read32(&dataSize))
				return B_BAD_DATA;
		}
		// The casts refuse zero and everything above INT32_MAX in one test.
		if ((int32)count <= 0 || (int32)dataSize <= 0)
			return B_BAD_DATA;

		uint8 nameLength;
		if (!reader.Read8(&nameLength))
			return B_BAD_DATA;
		const uint8* name = reader.Bytes(nameLength);
		const uint8* data = name != NULL ? reader.Bytes(dataSize) : NULL;
		if (data == NULL)
			return B_BAD_DATA;
		std::string_view fieldName((const char*)name, nameLength);
		// Callers look fields up by C strings, which could never match a name with a NUL inside.
		if (fieldName.find('\0') != std::string_view::npos)
			return B_BAD_DATA;

		bool fixedSize = (fieldFlags & kFieldFixedSize) != 0;
		size_t itemSize = 0;
		if (fixedSize) {
			// The items must divide the data evenly: 12 bytes for a count of 3 give items of 4.
			if (dataSize % count != 0)
				return B_BAD_DATA;
			itemSize = dataSize / count;
			size_t expected = known_item_size(type);
			if (expected != 0 && itemSize != expected)
				return B_BAD_DATA;
			if (type == B_POINTER_TYPE && itemSize != 4 && itemSize != 8)
				return B_BAD_DATA;
		} else if ((size_t)count > dataSize / 4) {
			// Every variable-size item needs at least its four-byte length, so 100 items need 400
			// bytes. This bounds the count before room is reserved for it.
			return B_BAD_DATA;
		}

		// A name given twice adds to the first field of that name, as adding
		// it again would; a clash of types or layouts makes the message bad.
		Field* field = list->Find(fieldName);
		if (field != NULL) {
			if (field->type != type || field->fixedSize != fixedSize
				|| (fixedSize && field->itemSize != itemSize)) {
				return B_BAD_DATA;
			}
		} else
			field = list->Add(fieldName, type, fixedSize, itemSize);

		if (fixedSize) {
			// Where this record's bytes begin. Those of earlier records with the same name are in
			// the host's order already and must not be swapped again.
			size_t start = field->data.size();
			field->data.insert(field->data.end(), (const char*)data,
				(const char*)data + dataSize);
			field->flatDataSize += dataSize;
			size_t wordSize = swap ? swap_word_size(type, itemSize) : 0;
			if (wordSize != 0)
				swap_words(field->data.data() + start, dataSize, wordSize);
			field->count += count;
			continue;
		}

		// A first pass finds the bytes the items hold, so that their buffer
		// is allocated once and no larger than they are.
		size_t itemBytes = 0;
		FlatReader sizes(data, dataSize, swap);
		for (uint32 i = 0; i < count; i++) {
			uint32 itemLength;
			// Each length is checked against this field's data only, so an item cannot spill into
			// the next field.
			if (!sizes.Read32(&itemLength) || (int32)itemLength < 0
				|| !sizes.Skip(itemLength)) {
				return B_BAD_DATA;
			}
			// The last item's padding may be left out.
			size_t padding = padded8(4 + itemLength) - (4 + itemLength);
			sizes.Skip(min_c(padding, sizes.Left()));
			itemBytes += itemLength;
		}
		// Keeps the offsets in `ends` within 32 bits, also when several records add to one field.
		if (field->data.size() + itemBytes > (size_t)INT32_MAX)
			return B_BAD_DATA;
		field->Reserve(count, itemBytes);

		FlatReader items(data, dataSize, swap);
		for (uint32 i = 0; i < count; i++) {
			uint32 itemLength = 0;
			// The first pass has checked every length and skip, so the results need no second
			// check.
			items.Read32(&itemLength);
			const uint8* item = items.Bytes(itemLength);
			size_t padding = padded8(4 + itemLength) - (4 + itemLength);
			items.Skip(min_c(padding, items.Left()));

			// Find hands these bytes out as a C string, so the NUL has to be there. An empty item
			// is refused first, as it has no last byte to look at.
			if (is_string_type(type) && (itemLength == 0 || item[itemLength - 1] != '\0'))
				return B_BAD_DATA;
			size_t start = field->data.size();
			field->Append(item, itemLength);
			size_t wordSize = swap ? swap_word_size(type, itemLength) : 0;
			// An item that is not a whole number of words stays as it came, such as 6 bytes under
			// an int32 type.
			if (wordSize != 0 && itemLength % wordSize == 0)
				swap_words(field->data.data() + start, itemLength, wordSize);
			if (type == B_REF_TYPE) {
				int32 device;
				int64 directory;
				const char* refName;
				const char* refPath;
				char* bytes = field->data.data() + start;
				// Checked before swapping, which works because the places of the strings do not
				// depend on the byte order.
				if (!parse_ref(bytes, itemLength, &device, &directory, &refName, &refPath))
					return B_BAD_DATA;
				if (swap) {
					// The general swap above leaves refs alone, so device and directory are turned
					// here, each at its own width.
					swap_words(bytes, 4, 4);
					swap_words(bytes + 4, 8, 8);
				}
			}
		}
	}

	*what = code;
	return B_OK;
}

}	// namespace BPrivate

using BPrivate::MessageCodec;


BMessage::BMessage()
	:
	what(0),
	fFields(new FieldList),
	fWasDropped(false)
{
}


BMessage::BMessage(uint32 what)
	:
	what(what),
	fFields(new FieldList),
	fWasDropped(false)
{
}


BMessage::BMessage(const BMessage& other)
	:
	what(other.what),
	fFields(new FieldList),
	fWasDropped(other.fWasDropped),
	fDropPoint(other.fDropPoint)
{
	// The destructor does not run when a constructor throws, so the new list has to be freed here.
	try {
		fFields->CopyFrom(*other.fFields);
	} catch (...) {
		delete fFields;
		throw;
	}
}


BMessage::~BMessage()
{
	delete fFields;
}


BMessage&
BMessage::operator=(const BMessage& other)
{
	if (this != &other) {
		// The only step that can throw comes first, so a failed assignment leaves the message as
		// it was.
		fFields->CopyFrom(*other.fFields);
		what = other.what;
		fWasDropped = other.fWasDropped;
		fDropPoint = other.fDropPoint;
	}
	return *this;
}


// The name is the field's own and a key of the index, so the caller must not write to it despite
// the missing const.
status_t
BMessage::GetInfo(type_code typeRequested, int32 index, char** nameFound,
	type_code* typeFound, int32* countFound) const
{
	const char* name;
	status_t status = GetInfo(typeRequested, index, &name, typeFound, countFound);
	if (status == B_OK && nameFound != NULL)
		*nameFound = const_cast<char*>(name);
	return status;
}


status_t
BMessage::GetInfo(type_code typeRequested, int32 index, const char** nameFound,
	type_code* typeFound, int32* countFound) const
{
	int32 matching = 0;
	for (const auto& field : fFields->fields) {
		if (typeRequested != B_ANY_TYPE && field->type != typeRequested)
			continue;
		// The index counts only fields of the requested type. In a message with int32, string and
		// int32 fields, index 1 for int32 gives the third one.
		if (matching++ != index)
			continue;
		if (nameFound != NULL)
			*nameFound = field->name.c_str();
		if (typeFound != NULL)
			*typeFound = field->type;
		if (countFound != NULL)
			*countFound = field->count;
		return B_OK;
	}
	if (countFound != NULL)
		*countFound = 0;
	// B_BAD_TYPE says that no field matched at all, which includes any request on an empty
	// message. B_BAD_INDEX says that there were matches, but too few.
	return matching == 0 ? B_BAD_TYPE : B_BAD_INDEX;
}


status_t
BMessage::GetInfo(const char* name, type_code* typeFound, int32* countFound) const
{
	Field* field = name != NULL ? fFields->Find(name) : NULL;
	// The results are set on failure as well, to B_ANY_TYPE and 0.
	if (field == NULL) {
		if (typeFound != NULL)
			*typeFound = B_ANY_TYPE;
		if (countFound != NULL)
			*countFound = 0;
		return name != NULL ? B_NAME_NOT_FOUND : B_BAD_VALUE;
	}
	if (typeFound != NULL)
		*typeFound = field->type;
	if (countFound != NULL)
		*countFound = field->count;
	return B_OK;
}


status_t
BMessage::GetInfo(const char* name, type_code* typeFound, bool* fixedSize) const
{
	int32 count;
	status_t status = GetInfo(name, typeFound, &count);
	if (status == B_OK && fixedSize != NULL)
		*fixedSize = fFields->Find(name)->fixedSize;
	return status;
}


int32
BMessage::CountNames(type_code type) const
{
	int32 count = 0;
	for (const auto& field : fFields->fields) {
		if (type == B_ANY_TYPE || field->type == type)
			count++;
	}
	return count;
}


bool
BMessage::IsEmpty() const
{
	return fFields->fields.empty();
}


status_t
BMessage::MakeEmpty()
{
	// The index goes first, because its keys refer to names that the fields own. The code and the
	// drop state are kept.
	fFields->byName.clear();
	fFields->fields.clear();
	return B_OK;
}


// True for codes that begin with an underscore and go on with capitals, digits or underscores:
// '_AB1' qualifies, '_ab1' does not.
bool
BMessage::IsSystem() const
{
	if ((what >> 24) != '_')
		return false;
	for (int shift = 16; shift >= 0; shift -= 8) {
		char c = (char)((what >> shift) & 0xff);
		if (!isupper((unsigned char)c) && !isdigit((unsigned char)c) && c != '_')
			return false;
	}
	return true;
}


namespace {

void
print_code(uint32 code)
{
	char chars[4] = {(char)(code >> 24), (char)(code >> 16), (char)(code >> 8),
		(char)code};
	bool printable = true;
	for (char c : chars)
		printable = printable && isprint((unsigned char)c);
	// The four characters have no NUL behind them, so the format has to limit the length.
	if (printable)
		printf("'%.4s'", chars);
	else
		printf("0x%08x", code);
}


void
print_message(const BMessage& message, int depth);


void
print_item(type_code type, const char* data, size_t size, int depth)
{
	// A number read as a variable-size item may have any size.
	size_t expected = known_item_size(type);
	// Treated as raw bytes, because the cases below read the full width of their type and would
	// run past a shorter item.
	if (expected != 0 && size != expected)
		type = B_RAW_TYPE;
	switch (type) {
		case B_STRING_TYPE:
		case B_MIME_STRING_TYPE:
			// Leaves out the closing NUL, and prints an empty item as an empty string.
			printf("\"%.*s\"", (int)(size > 0 ? size - 1 : 0), data);
			return;
		case B_BOOL_TYPE:
			printf("%s", data[0] != 0 ? "true" : "false");
			return;
		case B_INT8_TYPE:
			printf("%d", (int)(int8)data[0]);
			return;
		case B_INT16_TYPE: {
			int16 value;
			memcpy(&value, data, 2);
			printf("%d", value);
			return;
		}
		case B_INT32_TYPE: {
			int32 value;
			memcpy(&value, data, 4);
			printf("%d (0x%x)", value, (uint32)value);
			return;
		}
		case B_INT64_TYPE: {
			int64 value;
			memcpy(&value, data, 8);
			printf("%lld", (long long)value);
			return;
		}
		case B_FLOAT_TYPE: {
			float value;
			memcpy(&value, data, 4);
			printf("%g", value);
			return;
		}
		case B_DOUBLE_TYPE: {
			double value;
			memcpy(&value, data, 8);
			printf("%g", value);
			return;
		}
		case B_POINT_TYPE: {
			float values[2];
			memcpy(values, data, 8);
			printf("BPoint(x:%g, y:%g)", values[0], values[1]);
			return;
		}
		case B_RECT_TYPE: {
			float values[4];
			memcpy(values, data, 16);
			printf("BRect(l:%g, t:%g, r:%g, b:%g)", values[0], values[1], values[2],
				values[3]);
			return;
		}
		case B_REF_TYPE: {
			int32 device;
			int64 directory;
			const char* name;
			const char* path;
			// A ref that does not parse is left to the byte dump at the end, like a nested message
			// that is malformed or too deep.
			if (parse_ref(data, size, &device, &directory, &name, &path)) {
				printf("entry_ref(device:%d, directory:%lld, name:\"%s\", path:\"%s\")",
					device, (long long)directory, name, path);
				return;
			}
			break;
		}
		case B_MESSAGE_TYPE: {
			BMessage nested;
			if (depth < kMaxPrintDepth && nested.Unflatten(data, size) == B_OK) {
				print_message(nested, depth + 1);
				return;
			}
			break;
		}
	}
	printf("%zu bytes:", size);
	// Shows at most the first 16 bytes; dots stand for the rest.
	for (size_t i = 0; i < size && i < 16; i++)
		printf(" %02x", (uint8)data[i]);
	if (size > 16)
		printf(" ...");
}


void
print_message(const BMessage& message, int depth)
{
	printf("BMessage(");
	print_code(message.what);
	printf(") {\n");
	const char* name;
	type_code type;
	int32 count;
	// Goes through the fields by index until GetInfo fails, and then through the items of each.
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
		for (int32 item = 0; item < count; item++) {
			const void* data;
			ssize_t size;
			if (message.FindData(name, type, item, &data, &size) != B_OK)
				continue;
			// The width argument makes the indentation, four blanks a level.
			printf("%*s%s[%d], ", (depth + 1) * 4, "", name, item);
			print_code(type);
			printf(": ");
			print_item(type, (const char*)data, size, depth);
			printf("\n");
		}
	}
	printf("%*s}\n", depth * 4, "");
}

}	// namespace


void
BMessage::PrintToStream() const
{
	print_message(*this, 0);
}


ssize_t
BMessage::FlattenedSize() const
{
	// The extra byte is the one that ends the field list. One int32 named "x" makes 18 + 15 = 33
	// bytes in all.
	size_t size = kBaseHeaderSize + 1;
	for (const auto& field : fFields->fields)
		size += field->FlattenedSize();
	return (ssize_t)size;
}


status_t
MessageCodec::Flatten(uint32 what, const FieldList& list, std::vector<char>& out)
{
	static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
		"items are stored in the host's order and flattened as they are");

	put_uint32(out, kMessageMagic);
	// Places for the checksum and the total size, filled in at the end. Their offsets count from
	// the start of out, so out must be empty when this is called.
	put_uint32(out, 0);
	put_uint32(out, 0);
	put_uint32(out, what);
	out.push_back((char)kHeaderValid);

	for (const auto& field : list.fields) {
		size_t dataSize = field->DataSize();
		// Parse reads the data size as a positive int32, so a larger field could not be read back.
		if (dataSize > (size_t)INT32_MAX)
			return B_BAD_VALUE;
		uint8 flags = kFieldValid;
		if (field->fixedSize)
			flags |= kFieldFixedSize;
		if (field->count == 1)
			flags |= kFieldSingleItem;
		out.push_back((char)flags);
		put_uint32(out, field->type);
		// Left out for one item, as kFieldSingleItem tells the reader.
		if (field->count != 1)
			put_uint32(out, (uint32)field->count);
		put_uint32(out, (uint32)dataSize);
		out.push_back((char)field->name.size());
		out.insert(out.end(), field->name.begin(), field->name.end());

		if (field->fixedSize) {
			// Items are kept in the host's order; x86 and ARM Linux are little-endian.
			out.insert(out.end(), field->data.begin(), field->data.end());
			continue;
		}
		for (int32 i = 0; i < field->count; i++) {
			size_t size;
			const char* item = field->ItemData(i, &size);
			size_t start = out.size();
			if (field->type == B_REF_TYPE && size >= kRefHeaderSize) {
				int32 device;
				int64 directory;
				memcpy(&device, item, 4);
				memcpy(&directory, item + 4, 8);
				put_uint32(out, (uint32)size);
				put_uint32(out, (uint32)device);
				put_uint64(out, (uint64)directory);
				out.insert(out.end(), item + kRefHeaderSize, item + size);
			} else {
				put_uint32(out, (uint32)size);
				out.insert(out.end(), item, item + size);
			}
			// Pads from the item's length on, so that the next one starts at a multiple of 8
			// within the field's data. The result has to match padded8(4 + size) in Field::Append.
			out.resize(start + padded8(4 + size), '\0');
		}
	}
	// A flags byte without kFieldValid, which ends the loop in Parse.
	out.push_back('\0');

	if (out.size() > (size_t)INT32_MAX)
		return B_BAD_VALUE;
	std::vector<char> sizeBytes;
	put_uint32(sizeBytes, (uint32)out.size());
	// The size goes in before the checksum, which covers it.
	memcpy(out.data() + 8, sizeBytes.data(), 4);
	sizeBytes.clear();
	put_uint32(sizeBytes, header_checksum((const uint8*)out.data(), kBaseHeaderSize));
	memcpy(out.data() + 4, sizeBytes.data(), 4);
	return B_OK;
}


namespace {

// Turns a failed allocation into a status, because the callers report errors that way and not by
// exceptions.
status_t
flatten_whole(const BMessage& message, std::vector<char>& out)
{
	try {
		out.reserve(message.FlattenedSize());
		return MessageCodec::Flatten(message, out);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
}

}	// namespace


status_t
BMessage::Flatten(char* buffer, ssize_t size) const
{
	if (buffer == NULL || size < 0)
		return B_BAD_VALUE;
	// Flattened aside first, so the caller's buffer is only written when the whole message fits.
	std::vector<char> out;
	status_t status = flatten_whole(*this, out);
	if (status != B_OK)
		return status;
	if ((size_t)size < out.size())
		return B_BAD_VALUE;
	memcpy(buffer, out.data(), out.size());
	return B_OK;
}


status_t
BMessage::Flatten(BDataIO* stream, ssize_t* size) const
{
	if (size != NULL)
		*size = 0;
	if (stream == NULL)
		return B_BAD_VALUE;
	std::vector<char> out;
	status_t status = flatten_whole(*this, out);
	if (status != B_OK)
		return status;
	size_t written;
	status = stream->WriteExactly(out.data(), out.size(), &written);
	// Set after a failed write too, so the caller learns how much went out.
	if (size != NULL)
		*size = (ssize_t)written;
	return status;
}


// There is no length to check against, so the caller must supply every byte that the header
// announces.
status_t
BMessage::Unflatten(const char* flatBuffer)
{
	if (flatBuffer == NULL)
		return B_BAD_VALUE;
	uint32 size;
	status_t status = announced_size((const uint8*)flatBuffer, &size);
	if (status != B_OK)
		return status;
	if (size > (uint32)INT32_MAX)
		return B_BAD_DATA;
	return Unflatten(flatBuffer, (ssize_t)size);
}


status_t
BMessage::Unflatten(const char* buffer, ssize_t size)
{
	if (buffer == NULL || size < 0)
		return B_BAD_VALUE;
	// Parsed into a new list, so a malformed message or a failed allocation leaves the old fields,
	// code and drop state in place.
	FieldList* list = new(std::nothrow) FieldList;
	if (list == NULL)
		return B_NO_MEMORY;
	uint32 code;
	status_t status;
	try {
		status = MessageCodec::Parse((const uint8*)buffer, (size_t)size, &code, list);
	} catch (const std::bad_alloc&) {
		status = B_NO_MEMORY;
	}
	if (status != B_OK) {
		delete list;
		return status;
	}
	delete fFields;
	fFields = list;
	what = code;
	// A message read from bytes has not been dropped, whatever this object held before.
	fWasDropped = false;
	fDropPoint = BPoint();
	return B_OK;
}


status_t
BMessage::Unflatten(BDataIO* stream)
{
	if (stream == NULL)
		return B_BAD_VALUE;
	uint8 header[kBaseHeaderSize];
	// Takes only the header, which gives the size, and then exactly the rest, so the stream ends
	// up right behind the message.
	status_t status = stream->ReadExactly(header, sizeof(header));
	if (status != B_OK)
		return status;
	uint32 size;
	status = announced_size(header, &size);
	if (status != B_OK)
		return status;
	// Checked before the buffer is allocated, so that a bad header cannot ask for any amount of
	// memory.
	if (size < kBaseHeaderSize + 1 || size > (uint32)kMaxStreamMessageSize)
		return B_BAD_DATA;

	std::unique_ptr<char[]> buffer(new(std::nothrow) char[size]);
	if (!buffer)
		return B_NO_MEMORY;
	// Parse needs the message in one piece, so the header goes back in front.
	memcpy(buffer.get(), header, sizeof(header));
	status = stream->ReadExactly(buffer.get() + sizeof(header), size - sizeof(header));
	if (status != B_OK)
		return status;
	return Unflatten(buffer.get(), (ssize_t)size);
}


bool
BMessage::WasDropped() const
{
	return fWasDropped;
}


// No offset is kept with a message, so it is reported as (0, 0).
BPoint
BMessage::DropPoint(BPoint* offset) const
{
	if (offset != NULL)
		*offset = BPoint(0, 0);
	return fDropPoint;
}


void
BMessage::_SetDropPoint(BPoint screenPoint)
{
	fWasDropped = true;
	fDropPoint = screenPoint;
}


// #pragma mark - Items by type


status_t
BMessage::AddData(const char* name, type_code type, const void* data,
	ssize_t numBytes, bool isFixedSize, int32)
{
	// The limit for one item keeps even a padded item below INT32_MAX, so a new field needs no
	// check of its total.
	if (!valid_name(name) || numBytes < 0 || (data == NULL && numBytes > 0)
		|| type == B_ANY_TYPE || numBytes > INT32_MAX / 2) {
		return B_BAD_VALUE;
	}
	try {
		Field* field = fFields->Find(name);
		// An existing field decides the layout: isFixedSize is ignored, but type and item size
		// have to fit.
		if (field != NULL) {
			if (field->type != type)
				return B_BAD_TYPE;
			if (field->fixedSize && (size_t)numBytes != field->itemSize)
				return B_BAD_VALUE;
			// Counts the item as if it were padded, which for fixed-size fields is a little too
			// strict. Beyond this total Flatten would refuse the field.
			if (field->count == INT32_MAX
				|| field->DataSize() + padded8(4 + numBytes) > (size_t)INT32_MAX) {
				return B_NO_MEMORY;
			}
		} else {
			// Fixed-size items of no bytes would give the field no data, which Parse refuses. An
			// empty variable-size item still has its length and is accepted.
			if (isFixedSize && numBytes == 0)
				return B_BAD_VALUE;
			size_t expected = known_item_size(type);
			if (isFixedSize && expected != 0 && (size_t)numBytes != expected)
				return B_BAD_VALUE;
			field = fFields->Add(name, type, isFixedSize, isFixedSize ? numBytes : 0);
		}
		field->Append(data, numBytes);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	return B_OK;
}


status_t
BMessage::RemoveData(const char* name, int32 index)
{
	if (name == NULL || index < 0)
		return name == NULL ? B_BAD_VALUE : B_BAD_INDEX;
	Field* field = fFields->Find(name);
	if (field == NULL)
		return B_NAME_NOT_FOUND;
	if (index >= field->count)
		return B_BAD_INDEX;
	// The last item takes its field with it, since Parse refuses a field with a count of 0.
	if (field->count == 1)
		fFields->Remove(field);
	else
		field->Remove(index);
	return B_OK;
}


status_t
BMessage::RemoveName(const char* name)
{
	if (name == NULL)
		return B_BAD_VALUE;
	Field* field = fFields->Find(name);
	if (field == NULL)
		return B_NAME_NOT_FOUND;
	fFields->Remove(field);
	return B_OK;
}


// The lookup behind FindData and HasData. B_ANY_TYPE matches every field here, and either result
// pointer may be NULL.
status_t
BMessage::_FindItem(const char* name, type_code type, int32 index,
	const void** data, ssize_t* numBytes) const
{
	if (name == NULL)
		return B_BAD_VALUE;
	Field* field = fFields->Find(name);
	if (field == NULL)
		return B_NAME_NOT_FOUND;
	if (type != B_ANY_TYPE && field->type != type)
		return B_BAD_TYPE;
	if (index < 0 || index >= field->count)
		return B_BAD_INDEX;
	size_t size;
	const char* item = field->ItemData(index, &size);
	if (data != NULL)
		*data = item;
	if (numBytes != NULL)
		*numBytes = (ssize_t)size;
	return B_OK;
}


status_t
BMessage::FindData(const char* name, type_code type, const void** data,
	ssize_t* numBytes) const
{
	return FindData(name, type, 0, data, numBytes);
}


status_t
BMessage::FindData(const char* name, type_code type, int32 index,
	const void** data, ssize_t* numBytes) const
{
	if (data == NULL)
		return B_BAD_VALUE;
	status_t status = _FindItem(name, type, index, data, numBytes);
	// The caller never keeps an old pointer after a failure.
	if (status != B_OK)
		*data = NULL;
	return status;
}


status_t
BMessage::_ReplaceItem(const char* name, type_code type, int32 index,
	const void* data, ssize_t numBytes)
{
	if (name == NULL || numBytes < 0 || (data == NULL && numBytes > 0)
		|| numBytes > INT32_MAX / 2) {
		return B_BAD_VALUE;
	}
	Field* field = fFields->Find(name);
	if (field == NULL)
		return B_NAME_NOT_FOUND;
	// Unlike _FindItem this wants the exact type; B_ANY_TYPE is no wildcard when replacing.
	if (field->type != type)
		return B_BAD_TYPE;
	if (index < 0 || index >= field->count)
		return B_BAD_INDEX;
	if (field->fixedSize && (size_t)numBytes != field->itemSize)
		return B_BAD_VALUE;
	if (!field->fixedSize) {
		size_t oldSize;
		field->ItemData(index, &oldSize);
		// The field's size after the change: the old item's padded size comes off and the new
		// one's goes on.
		if (field->DataSize() - padded8(4 + oldSize) + padded8(4 + numBytes)
				> (size_t)INT32_MAX) {
			return B_NO_MEMORY;
		}
	}
	try {
		field->Replace(index, data, numBytes);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	return B_OK;
}


status_t
BMessage::ReplaceData(const char* name, type_code type, const void* data,
	ssize_t numBytes)
{
	return _ReplaceItem(name, type, 0, data, numBytes);
}


status_t
BMessage::ReplaceData(const char* name, type_code type, int32 index,
	const void* data, ssize_t numBytes)
{
	return _ReplaceItem(name, type, index, data, numBytes);
}


bool
BMessage::HasData(const char* name, type_code type, int32 index) const
{
	return _FindItem(name, type, index, NULL, NULL) == B_OK;
}


namespace {

// How the items of a type are kept. Item<T> names the type code, whether
// every item has one size, the type the adding calls take (In), and the
// item's bytes both ways: Encode hands them to `use`, or says why there are
// none; Decode refuses bytes of another size or shape with B_BAD_DATA and
// writes the value only when it succeeds.
template<typename T>
struct Item;


// What an item of one size holds: numbers as they lie in memory, a bool as
// one byte (any byte but 0 reads as true), points and rectangles as their
// coordinates, x before y.
typedef std::array<float, 2> PointFloats;
typedef std::array<float, 4> RectFloats;

// The overloads below are preferred for bool, BPoint and BRect; all other types pass through
// unchanged.
template<typename T> T stored(T value) { return value; }
uint8 stored(bool value) { return value ? 1 : 0; }
PointFloats stored(BPoint point) { return {point.x, point.y}; }
RectFloats stored(BRect rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

template<typename T> void restore(T* value, T bytes) { *value = bytes; }
void restore(bool* value, uint8 byte) { *value = byte != 0; }
void restore(BPoint* point, PointFloats xy) { point->Set(xy[0], xy[1]); }
void restore(BRect* rect, RectFloats sides) { rect->Set(sides[0], sides[1], sides[2], sides[3]); }


// Stored is the form kept in the message, and its size must agree with known_item_size, or AddData
// refuses the item: 8 bytes for PointFloats, 16 for RectFloats.
template<typename T, type_code Type, typename Stored = T>
struct FixedSizeItem {
	typedef T In;
	static constexpr type_code kType = Type;
	static constexpr bool kFixedSize = true;

	template<typename Use>
	static status_t Encode(T value, Use use)
	{
		Stored bytes = stored(value);
		return use(&bytes, sizeof(bytes));
	}

	static status_t Decode(const void* data, ssize_t size, T* value)
	{
		Stored bytes;
		if ((size_t)size != sizeof(bytes))
			return B_BAD_DATA;
		// Copied rather than read in place, because an item's bytes need not be aligned for its
		// type.
		memcpy(&bytes, data, sizeof(bytes));
		restore(value, bytes);
		return B_OK;
	}
};

template<> struct Item<int8> : FixedSizeItem<int8, B_INT8_TYPE> {};
template<> struct Item<int16> : FixedSizeItem<int16, B_INT16_TYPE> {};
template<> struct Item<int32> : FixedSizeItem<int32, B_INT32_TYPE> {};
template<> struct Item<int64> : FixedSizeItem<int64, B_INT64_TYPE> {};
template<> struct Item<bool> : FixedSizeItem<bool, B_BOOL_TYPE, uint8> {};
template<> struct Item<float> : FixedSizeItem<float, B_FLOAT_TYPE> {};
template<> struct Item<double> : FixedSizeItem<double, B_DOUBLE_TYPE> {};
template<> struct Item<BPoint> : FixedSizeItem<BPoint, B_POINT_TYPE, PointFloats> {};
template<> struct Item<BRect> : FixedSizeItem<BRect, B_RECT_TYPE, RectFloats> {};


// A pointer is written in 64 bits; one read from a 32-bit sender has 32,
// and replacing it keeps that width.
template<>
struct Item<void*> {
	typedef const void* In;
	static constexpr type_code kType = B_POINTER_TYPE;
	static constexpr bool kFixedSize = true;

	template<typename Use>
	static status_t Encode(const void* pointer, Use use)
	{
		uint64 value = (uint64)(uintptr_t)pointer;
		return use(&value, sizeof(value));
	}

	// Used by replace_item in place of Encode. One look at the first item is enough, since all
	// items of a fixed-size field have the same width.
	template<typename Use>
	static status_t EncodeReplacing(const BMessage& message, const char* name,
		const void* pointer, Use use)
	{
		type_code type;
		bool fixedSize = false;
		const void* data;
		ssize_t width;
		if (message.GetInfo(name, &type, &fixedSize) != B_OK || type != kType
			|| !fixedSize || message.FindData(name, kType, &data, &width) != B_OK
			|| width != 4) {
			return Encode(pointer, use);
		}
		uint32 narrow = (uint32)(uintptr_t)pointer;
		// A pointer that does not fit in 32 bits is refused instead of being cut short.
		if ((uintptr_t)narrow != (uintptr_t)pointer)
			return B_BAD_VALUE;
		return use(&narrow, sizeof(narrow));
	}

	static status_t Decode(const void* data, ssize_t size, void** pointer)
	{
		if (size == 8) {
			uint64 value;
			memcpy(&value, data, 8);
			*pointer = (void*)(uintptr_t)value;
		} else if (size == 4) {
			uint32 value;
			memcpy(&value, data, 4);
			*pointer = (void*)(uintptr_t)value;
		} else
			return B_BAD_DATA;
		return B_OK;
	}
};


// A string is kept with its NUL; one read without it is refused.
template<>
struct Item<const char*> {
	typedef const char* In;
	static constexpr type_code kType = B_STRING_TYPE;
	static constexpr bool kFixedSize = false;

	template<typename Use>
	static status_t Encode(const char* string, Use use)
	{
		// Comes first because strlen cannot take NULL.
		if (string == NULL)
			return B_BAD_VALUE;
		return use(string, strlen(string) + 1);
	}

	// The string found is the message's own copy, so it must not be used after the field changes
	// or the message is gone.
	static status_t Decode(const void* data, ssize_t size, const char** string)
	{
		if (size == 0 || ((const char*)data)[size - 1] != '\0')
			return B_BAD_DATA;
		*string = (const char*)data;
		return B_OK;
	}
};


status_t
flatten(const entry_ref* ref, std::vector<char>& out)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	// The device of an untitled ref is -1 and must stay -1.
	int32 device = (int32)ref->device;
	int64 directory = (int64)ref->directory;
	// A missing name is stored as an empty one, and unflatten turns it back into NULL. Likewise an
	// empty path means that there is none.
	const char* name = ref->name != NULL ? ref->name : "";
	const char* path = ref->directory_path() != NULL ? ref->directory_path() : "";
	// Laid out as parse_ref expects. A ref named "a" without a path takes 4 + 8 + 2 + 1 = 15
	// bytes.
	out.insert(out.end(), (const char*)&device, (const char*)&device + 4);
	out.insert(out.end(), (const char*)&directory, (const char*)&directory + 8);
	out.insert(out.end(), name, name + strlen(name) + 1);
	out.insert(out.end(), path, path + strlen(path) + 1);
	return B_OK;
}


status_t
unflatten(const void* data, ssize_t size, entry_ref* ref)
{
	int32 device;
	int64 directory;
	const char* name;
	const char* path;
	if (!parse_ref((const char*)data, size, &device, &directory, &name, &path))
		return B_BAD_DATA;
	entry_ref result((dev_t)device, (ino_t)directory, name[0] != '\0' ? name : NULL);
	// Worked on in a local, so the caller's ref is untouched if setting the path fails.
	if (path[0] != '\0') {
		status_t status = result.set_directory_path(path);
		if (status != B_OK)
			return status;
	}
	*ref = result;
	return B_OK;
}


status_t
flatten(const BMessage* message, std::vector<char>& out)
{
	if (message == NULL)
		return B_BAD_VALUE;
	return MessageCodec::Flatten(*message, out);
}


// Unflatten reads the whole item before it drops the fields it replaces, so
// a message may be found into itself.
status_t
unflatten(const void* data, ssize_t size, BMessage* message)
{
	return message->Unflatten((const char*)data, size);
}


// Refs and messages are kept in their flattened form.
template<typename T, type_code Type>
struct FlattenedItem {
	typedef const T* In;
	static constexpr type_code kType = Type;
	static constexpr bool kFixedSize = false;

	// The bytes live only until `use` returns, so it has to copy them, as AddData and ReplaceData
	// do. This is why Encode takes a callback instead of returning a pointer.
	template<typename Use>
	static status_t Encode(const T* value, Use use)
	{
		std::vector<char> bytes;
		try {
			status_t status = flatten(value, bytes);
			if (status != B_OK)
				return status;
		} catch (const std::bad_alloc&) {
			return B_NO_MEMORY;
		}
		return use(bytes.data(), bytes.size());
	}

	static status_t Decode(const void* data, ssize_t size, T* value)
	{
		try {
			return unflatten(data, size, value);
		} catch (const std::bad_alloc&) {
			return B_NO_MEMORY;
		}
	}
};

template<> struct Item<entry_ref> : FlattenedItem<entry_ref, B_REF_TYPE> {};
template<> struct Item<BMessage> : FlattenedItem<BMessage, B_MESSAGE_TYPE> {};


// The families, each written once for every type.

template<typename T>
status_t
add_item(BMessage& message, const char* name, typename Item<T>::In value)
{
	// An error from Encode, such as for a null string, comes back without AddData being called.
	return Item<T>::Encode(value, [&](const void* data, size_t size) {
		return message.AddData(name, Item<T>::kType, data, size, Item<T>::kFixedSize);
	});
}


// Fails with FindData's status when the name, type or index does not fit, and with Decode's when
// the bytes have the wrong shape.
template<typename T>
status_t
find_item(const BMessage& message, const char* name, int32 index, T* value)
{
	if (value == NULL)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = message.FindData(name, Item<T>::kType, index, &data, &size);
	if (status != B_OK)
		return status;
	return Item<T>::Decode(data, size, value);
}


template<typename T>
status_t
replace_item(BMessage& message, const char* name, int32 index,
	typename Item<T>::In value)
{
	auto replace = [&](const void* data, size_t size) {
		return message.ReplaceData(name, Item<T>::kType, index, data, size);
	};
	// Only Item<void*> has EncodeReplacing, because a pointer has to keep the width of its field.
	// The other types take the plain Encode.
	if constexpr (requires { Item<T>::EncodeReplacing(message, name, value, replace); })
		return Item<T>::EncodeReplacing(message, name, value, replace);
	else
		return Item<T>::Encode(value, replace);
}


// Any failure gives the default, so the caller cannot tell a missing item from one of another type
// or with malformed bytes.
template<typename T>
typename Item<T>::In
get_item(const BMessage& message, const char* name, int32 index,
	typename Item<T>::In defaultValue)
{
	T value;
	return find_item(message, name, index, &value) == B_OK ? value : defaultValue;
}

}	// namespace


// One row a type: the name its accessors carry, and the type Find gives.
#define MESSAGE_ITEM_TYPES(ROW) \
	ROW(String, const char*) \
	ROW(Int8, int8) \
	ROW(Int16, int16) \
	ROW(Int32, int32) \
	ROW(Int64, int64) \
	ROW(Bool, bool) \
	ROW(Float, float) \
	ROW(Double, double) \
	ROW(Pointer, void*) \
	ROW(Ref, entry_ref) \
	ROW(Message, BMessage) \
	ROW(Point, BPoint) \
	ROW(Rect, BRect)


// Makes the adding, finding, replacing and testing calls of one type. Those without an index work
// on item 0.
#define MESSAGE_ITEM_ACCESSORS(Name, T) \
	status_t \
	BMessage::Add##Name(const char* name, Item<T>::In value) \
	{ \
		return add_item<T>(*this, name, value); \
	} \
	\
	status_t \
	BMessage::Find##Name(const char* name, T* value) const \
	{ \
		return find_item<T>(*this, name, 0, value); \
	} \
	\
	status_t \
	BMessage::Find##Name(const char* name, int32 index, T* value) const \
	{ \
		return find_item<T>(*this, name, index, value); \
	} \
	\
	status_t \
	BMessage::Replace##Name(const char* name, Item<T>::In value) \
	{ \
		return replace_item<T>(*this, name, 0, value); \
	} \
	\
	status_t \
	BMessage::Replace##Name(const char* name, int32 index, Item<T>::In value) \
	{ \
		return replace_item<T>(*this, name, index, value); \
	} \
	\
	bool \
	BMessage::Has##Name(const char* name, int32 index) const \
	{ \
		return HasData(name, Item<T>::kType, index); \
	}

// Expands once for each row: Int32 gives AddInt32, FindInt32, ReplaceInt32 and HasInt32, with and
// without an index for Find and Replace. A new type needs a row, an Item specialization and
// matching declarations in the class.
MESSAGE_ITEM_TYPES(MESSAGE_ITEM_ACCESSORS)


#define MESSAGE_ITEM_GETTER(Name, T) \
	Item<T>::In \
	BMessage::Get##Name(const char* name, Item<T>::In defaultValue) const \
	{ \
		return get_item<T>(*this, name, 0, defaultValue); \
	}

#define MESSAGE_ITEM_GETTER_AT(Name, T) \
	Item<T>::In \
	BMessage::Get##Name(const char* name, int32 index, Item<T>::In defaultValue) const \
	{ \
		return get_item<T>(*this, name, index, defaultValue); \
	}

// The getters with a default are those callers have needed.
MESSAGE_ITEM_GETTER(String, const char*)
MESSAGE_ITEM_GETTER_AT(String, const char*)
MESSAGE_ITEM_GETTER(Int8, int8)
MESSAGE_ITEM_GETTER(Int16, int16)
MESSAGE_ITEM_GETTER(Int32, int32)
MESSAGE_ITEM_GETTER_AT(Int32, int32)
MESSAGE_ITEM_GETTER(Int64, int64)
MESSAGE_ITEM_GETTER(Bool, bool)
MESSAGE_ITEM_GETTER(Float, float)
MESSAGE_ITEM_GETTER(Double, double)
MESSAGE_ITEM_GETTER_AT(Double, double)
MESSAGE_ITEM_GETTER(Pointer, void*)
MESSAGE_ITEM_GETTER(Point, BPoint)
MESSAGE_ITEM_GETTER(Rect, BRect)
