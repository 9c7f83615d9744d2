#ifndef _MESSAGE_H
#define _MESSAGE_H

#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>
#include <TypeConstants.h>

class BDataIO;
struct entry_ref;

namespace BPrivate {
class MessageCodec;
}

// Longest field name a message can carry (the flattened form stores its length in a byte).
enum { B_FIELD_NAME_LENGTH = 255 };

// A command code plus named fields, each field holding one or more items of
// one type. Fields keep the order in which they were added; that is also
// their order in the flattened form. Copies are deep.
//
// Status codes: B_BAD_VALUE for a NULL or over-long name or bad arguments,
// B_NAME_NOT_FOUND when no field has the name, B_BAD_TYPE when the field has
// another type (or no field of the requested type exists), B_BAD_INDEX for an
// item index outside the field.
class BMessage {
public:
	uint32 what;

	BMessage();
	BMessage(uint32 what);
	BMessage(const BMessage& other);
	virtual ~BMessage();

	BMessage& operator=(const BMessage& other);

	// The index-th field of the type (B_ANY_TYPE: of any type), in field order.
	status_t GetInfo(type_code typeRequested, int32 index, char** nameFound,
		type_code* typeFound, int32* countFound = NULL) const;
	status_t GetInfo(type_code typeRequested, int32 index, const char** nameFound,
		type_code* typeFound, int32* countFound = NULL) const;
	// On failure *countFound becomes 0 and *typeFound B_ANY_TYPE.
	status_t GetInfo(const char* name, type_code* typeFound,
		int32* countFound = NULL) const;
	status_t GetInfo(const char* name, type_code* typeFound, bool* fixedSize) const;
	int32 CountNames(type_code type) const;
	bool IsEmpty() const;
	status_t MakeEmpty();
	bool IsSystem() const;

	void PrintToStream() const;

	// Flattened form: the platform's R5 layout, little-endian. Both byte
	// orders and the mini-data form are read; malformed input is refused
	// with an error status and leaves the message unchanged.
	ssize_t FlattenedSize() const;
	status_t Flatten(char* buffer, ssize_t size) const;
	status_t Flatten(BDataIO* stream, ssize_t* size = NULL) const;
	// Trusts the size announced in the header: only for buffers already checked.
	status_t Unflatten(const char* flatBuffer);
	// Never reads beyond size bytes.
	status_t Unflatten(const char* buffer, ssize_t size);
	// Reads the header, then exactly the announced size (at most 64 MiB).
	status_t Unflatten(BDataIO* stream);

	bool WasDropped() const;
	// The drop point in screen coordinates; offset, when given, gets (0, 0)
	// (the shell's drags carry no grab offset).
	BPoint DropPoint(BPoint* offset = NULL) const;

	status_t AddData(const char* name, type_code type, const void* data,
		ssize_t numBytes, bool isFixedSize = true, int32 numItems = 1);
	status_t AddString(const char* name, const char* string);
	status_t AddInt8(const char* name, int8 value);
	status_t AddInt16(const char* name, int16 value);
	status_t AddInt32(const char* name, int32 value);
	status_t AddInt64(const char* name, int64 value);
	status_t AddBool(const char* name, bool value);
	status_t AddFloat(const char* name, float value);
	status_t AddDouble(const char* name, double value);
	status_t AddPointer(const char* name, const void* pointer);
	status_t AddRef(const char* name, const entry_ref* ref);
	status_t AddMessage(const char* name, const BMessage* message);
	status_t AddPoint(const char* name, BPoint point);
	status_t AddRect(const char* name, BRect rect);

	status_t RemoveData(const char* name, int32 index = 0);
	status_t RemoveName(const char* name);

	// B_ANY_TYPE finds the field whatever its type.
	status_t FindData(const char* name, type_code type, const void** data,
		ssize_t* numBytes) const;
	status_t FindData(const char* name, type_code type, int32 index,
		const void** data, ssize_t* numBytes) const;
	status_t FindString(const char* name, const char** string) const;
	status_t FindString(const char* name, int32 index, const char** string) const;
	status_t FindInt8(const char* name, int8* value) const;
	status_t FindInt8(const char* name, int32 index, int8* value) const;
	status_t FindInt16(const char* name, int16* value) const;
	status_t FindInt16(const char* name, int32 index, int16* value) const;
	status_t FindInt32(const char* name, int32* value) const;
	status_t FindInt32(const char* name, int32 index, int32* value) const;
	status_t FindInt64(const char* name, int64* value) const;
	status_t FindInt64(const char* name, int32 index, int64* value) const;
	status_t FindBool(const char* name, bool* value) const;
	status_t FindBool(const char* name, int32 index, bool* value) const;
	status_t FindFloat(const char* name, float* value) const;
	status_t FindFloat(const char* name, int32 index, float* value) const;
	status_t FindDouble(const char* name, double* value) const;
	status_t FindDouble(const char* name, int32 index, double* value) const;
	status_t FindPointer(const char* name, void** pointer) const;
	status_t FindPointer(const char* name, int32 index, void** pointer) const;
	status_t FindRef(const char* name, entry_ref* ref) const;
	status_t FindRef(const char* name, int32 index, entry_ref* ref) const;
	status_t FindMessage(const char* name, BMessage* message) const;
	status_t FindMessage(const char* name, int32 index, BMessage* message) const;
	status_t FindPoint(const char* name, BPoint* point) const;
	status_t FindPoint(const char* name, int32 index, BPoint* point) const;
	status_t FindRect(const char* name, BRect* rect) const;
	status_t FindRect(const char* name, int32 index, BRect* rect) const;

	status_t ReplaceData(const char* name, type_code type, const void* data,
		ssize_t numBytes);
	status_t ReplaceData(const char* name, type_code type, int32 index,
		const void* data, ssize_t numBytes);
	status_t ReplaceString(const char* name, const char* string);
	status_t ReplaceString(const char* name, int32 index, const char* string);
	status_t ReplaceInt8(const char* name, int8 value);
	status_t ReplaceInt8(const char* name, int32 index, int8 value);
	status_t ReplaceInt16(const char* name, int16 value);
	status_t ReplaceInt16(const char* name, int32 index, int16 value);
	status_t ReplaceInt32(const char* name, int32 value);
	status_t ReplaceInt32(const char* name, int32 index, int32 value);
	status_t ReplaceInt64(const char* name, int64 value);
	status_t ReplaceInt64(const char* name, int32 index, int64 value);
	status_t ReplaceBool(const char* name, bool value);
	status_t ReplaceBool(const char* name, int32 index, bool value);
	status_t ReplaceFloat(const char* name, float value);
	status_t ReplaceFloat(const char* name, int32 index, float value);
	status_t ReplaceDouble(const char* name, double value);
	status_t ReplaceDouble(const char* name, int32 index, double value);
	status_t ReplacePointer(const char* name, const void* pointer);
	status_t ReplacePointer(const char* name, int32 index, const void* pointer);
	status_t ReplaceRef(const char* name, const entry_ref* ref);
	status_t ReplaceRef(const char* name, int32 index, const entry_ref* ref);
	status_t ReplaceMessage(const char* name, const BMessage* message);
	status_t ReplaceMessage(const char* name, int32 index, const BMessage* message);
	status_t ReplacePoint(const char* name, BPoint point);
	status_t ReplacePoint(const char* name, int32 index, BPoint point);
	status_t ReplaceRect(const char* name, BRect rect);
	status_t ReplaceRect(const char* name, int32 index, BRect rect);

	bool HasData(const char* name, type_code type, int32 index = 0) const;
	bool HasString(const char* name, int32 index = 0) const;
	bool HasInt8(const char* name, int32 index = 0) const;
	bool HasInt16(const char* name, int32 index = 0) const;
	bool HasInt32(const char* name, int32 index = 0) const;
	bool HasInt64(const char* name, int32 index = 0) const;
	bool HasBool(const char* name, int32 index = 0) const;
	bool HasFloat(const char* name, int32 index = 0) const;
	bool HasDouble(const char* name, int32 index = 0) const;
	bool HasPointer(const char* name, int32 index = 0) const;
	bool HasRef(const char* name, int32 index = 0) const;
	bool HasMessage(const char* name, int32 index = 0) const;
	bool HasPoint(const char* name, int32 index = 0) const;
	bool HasRect(const char* name, int32 index = 0) const;

	// The item, or defaultValue when it cannot be found as that type.
	const char* GetString(const char* name, const char* defaultValue) const;
	const char* GetString(const char* name, int32 index, const char* defaultValue) const;
	int8 GetInt8(const char* name, int8 defaultValue) const;
	int16 GetInt16(const char* name, int16 defaultValue) const;
	int32 GetInt32(const char* name, int32 defaultValue) const;
	int32 GetInt32(const char* name, int32 index, int32 defaultValue) const;
	int64 GetInt64(const char* name, int64 defaultValue) const;
	bool GetBool(const char* name, bool defaultValue) const;
	float GetFloat(const char* name, float defaultValue) const;
	double GetDouble(const char* name, double defaultValue) const;
	double GetDouble(const char* name, int32 index, double defaultValue) const;
	const void* GetPointer(const char* name, const void* defaultValue = NULL) const;
	BPoint GetPoint(const char* name, BPoint defaultValue) const;
	BRect GetRect(const char* name, BRect defaultValue) const;

	// Kit-private: the display marks a message it delivers for a drop.
	void _SetDropPoint(BPoint screenPoint);

private:
	friend class BPrivate::MessageCodec;

	struct Field;
	struct FieldList;

	status_t _FindItem(const char* name, type_code type, int32 index,
		const void** data, ssize_t* numBytes) const;
	status_t _ReplaceItem(const char* name, type_code type, int32 index,
		const void* data, ssize_t numBytes);

	FieldList* fFields;
	bool fWasDropped;
	BPoint fDropPoint;
};

#endif	// _MESSAGE_H
