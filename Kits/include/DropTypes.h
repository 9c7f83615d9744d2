#ifndef _DROP_TYPES_H
#define _DROP_TYPES_H

#include <initializer_list>
#include <string>
#include <vector>

#include <SupportDefs.h>

struct entry_ref;

// Matches a file that begins as a flattened message does, in either byte
// order, whatever its type attribute says.
#define B_FLATTENED_MESSAGE_FILE "flattened-message"

// The files a window or a view takes when they are dropped on it. The
// display answers a drag from these before the drop, without asking the
// window, so a drop that nothing would take is refused where the pointer
// is. Each type is "*" (any file), a name extension (".orc", in that
// case, as a file name is), a MIME type (matched against the file's type attribute; "audio/*"
// takes a whole kind) or B_FLATTENED_MESSAGE_FILE.
class BDropTypes {
public:
	// What matching reads of a file, read once for a whole drag.
	struct File {
		std::string	name;
		std::string	type;			// the type attribute; "" for none
		bool		isFile = false;	// a file, not a folder
		bool		flattened = false;
	};

								BDropTypes();
								BDropTypes(std::initializer_list<const char*> types);
	explicit					BDropTypes(const std::vector<std::string>& types);

			void				Add(const char* type);
			void				Add(const BDropTypes& other);
			bool				IsEmpty() const;
			const std::vector<std::string>& Types() const { return fTypes; }

			bool				Takes(const File& file) const;
			bool				Takes(const entry_ref& ref) const;

	static	File				Describe(const char* path);

			bool				operator==(const BDropTypes& other) const;

private:
			bool				_TypeTakes(const std::string& type,
									const File& file) const;

			std::vector<std::string> fTypes;
};

#endif	// _DROP_TYPES_H
