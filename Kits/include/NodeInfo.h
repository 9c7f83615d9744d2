#ifndef _NODE_INFO_H
#define _NODE_INFO_H

#include <Mime.h>
#include <SupportDefs.h>

class BNode;

// The file type of a node: the "BEOS:TYPE" attribute (type 'MIMS', the MIME
// string with its NUL), mirrored in "user.mime_type" (the plain string) for
// Linux desktops.
class BNodeInfo {
public:
								BNodeInfo();
								BNodeInfo(BNode* node);
	virtual						~BNodeInfo();

			status_t			SetTo(BNode* node);
			status_t			InitCheck() const;

			// `type` holds B_MIME_TYPE_LENGTH bytes.
			status_t			GetType(char* type) const;
			// NULL removes the type.
			status_t			SetType(const char* type);

private:
								BNodeInfo(const BNodeInfo&);
			BNodeInfo&			operator=(const BNodeInfo&);

			BNode*				fNode;
			status_t			fStatus;
};

#endif	// _NODE_INFO_H
