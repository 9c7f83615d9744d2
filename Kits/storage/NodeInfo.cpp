/*
 * Reads and writes a node's MIME type, kept twice: in an attribute with a type code, written
 * through BNode, and as bare text under the name desktops read. SetType writes or removes both,
 * while GetType turns to the second only when the first is missing or too short. The BNode is
 * borrowed, so it must outlive this object and stay set.
 */
#include <NodeInfo.h>

#include <string.h>

#include <string>

#include <Node.h>
#include <TypeConstants.h>

namespace {

// Without the "user." prefix, which WriteAttr and RemoveAttr add themselves; the raw calls need
// the full name.
const char kTypeAttribute[] = "BEOS:TYPE";
const char kTypeXattr[] = "user.BEOS:TYPE";
// What Linux desktops read.
const char kDesktopTypeXattr[] = "user.mime_type";
const size_t kTypeCodeSize = 4;


bool
valid_type(const std::string& type)
{
	if (type.empty() || type.size() >= B_MIME_TYPE_LENGTH)
		return false;
	for (unsigned char c : type) {
		// Leaves only visible ASCII: no spaces, control characters or bytes of 0x7f and above.
		if (c <= ' ' || c >= 0x7f)
			return false;
	}
	return true;
}

}	// namespace


BNodeInfo::BNodeInfo()
	:
	fNode(NULL),
	fStatus(B_NO_INIT)
{
}


BNodeInfo::BNodeInfo(BNode* node)
	:
	fNode(NULL),
	fStatus(B_NO_INIT)
{
	SetTo(node);
}


BNodeInfo::~BNodeInfo()
{
}


status_t
BNodeInfo::SetTo(BNode* node)
{
	fNode = NULL;
	if (node == NULL)
		return fStatus = B_BAD_VALUE;
	if (node->InitCheck() != B_OK)
		return fStatus = node->InitCheck();
	fNode = node;
	return fStatus = B_OK;
}


status_t
BNodeInfo::InitCheck() const
{
	return fStatus;
}


status_t
BNodeInfo::GetType(char* type) const
{
	if (type == NULL)
		return B_BAD_VALUE;
	type[0] = '\0';
	if (fStatus != B_OK)
		return fStatus;

	std::string value;
	ssize_t size = fNode->_GetRawAttr(kTypeXattr, &value);
	if (size >= (ssize_t)kTypeCodeSize) {
		value.erase(0, kTypeCodeSize);
	} else if (size >= 0 || size == B_ENTRY_NOT_FOUND) {
		size = fNode->_GetRawAttr(kDesktopTypeXattr, &value);
	}
	if (size < 0)
		return size;

	// SetType stores the terminator too: "text/plain" takes 4 + 10 + 1 bytes, and the 11 left
	// after the type code are cut to 10 here.
	size_t end = value.find('\0');
	if (end != std::string::npos)
		value.resize(end);
	if (value.empty())
		return B_ENTRY_NOT_FOUND;
	if (!valid_type(value))
		return B_BAD_DATA;
	memcpy(type, value.c_str(), value.size() + 1);
	return B_OK;
}


status_t
BNodeInfo::SetType(const char* type)
{
	if (fStatus != B_OK)
		return fStatus;

	if (type == NULL) {
		status_t status = fNode->RemoveAttr(kTypeAttribute);
		// An attribute already absent counts as removed, so clearing twice succeeds.
		if (status != B_OK && status != B_ENTRY_NOT_FOUND)
			return status;
		status = fNode->_RemoveRawAttr(kDesktopTypeXattr);
		return status == B_ENTRY_NOT_FOUND ? B_OK : status;
	}

	if (!valid_type(type))
		return B_BAD_VALUE;
	size_t length = strlen(type);
	ssize_t written = fNode->WriteAttr(kTypeAttribute, B_MIME_STRING_TYPE, 0,
		type, length + 1);
	if (written < 0)
		return written;
	// Written without type code or terminator, as plain text for other programs.
	return fNode->_SetRawAttr(kDesktopTypeXattr, type, length);
}
