#ifndef VORLA_TEXT_STORAGE_H
#define VORLA_TEXT_STORAGE_H

// The bytes of a text that may grow to many megabytes, always followed by a
// NUL. It grows with realloc, which moves a large block by remapping its
// pages instead of copying them, so that the text is never resident twice
// while it grows (a std::string doubling its capacity copies it).

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <string>

namespace BPrivate {

class TextStorage {
public:
								TextStorage();
								~TextStorage();
								TextStorage(const TextStorage&) = delete;
			TextStorage&		operator=(const TextStorage&) = delete;

			const char*			Data() const { return fData; }
			size_t				Length() const { return fLength; }
			std::string			Substring(size_t offset, size_t length) const
									{ return std::string(fData + offset,
										length); }

			void				Assign(const char* text, size_t length);
			void				Insert(size_t offset, const char* text,
									size_t length);
			void				Erase(size_t offset, size_t length);

private:
			bool				_Holds(const char* text) const
									{ return fData != &sEmpty && text >= fData
										&& text <= fData + fLength; }
			void				_Reserve(size_t length);

			char*				fData;
			size_t				fLength;
			size_t				fCapacity;	// bytes before the NUL
	static	char				sEmpty;
};


inline char TextStorage::sEmpty = '\0';


inline
TextStorage::TextStorage()
	:
	fData(&sEmpty),
	fLength(0),
	fCapacity(0)
{
}


inline
TextStorage::~TextStorage()
{
	if (fData != &sEmpty)
		free(fData);
}


inline void
TextStorage::Assign(const char* text, size_t length)
{
	if (_Holds(text)) {
		std::string copy(text, length);
		Assign(copy.data(), copy.size());
		return;
	}
	if (fData != &sEmpty)
		free(fData);
	fData = &sEmpty;
	fLength = fCapacity = 0;
	Insert(0, text, length);
}


inline void
TextStorage::Insert(size_t offset, const char* text, size_t length)
{
	if (length == 0)
		return;
	if (_Holds(text)) {
		// Growing may move the bytes given.
		std::string copy(text, length);
		Insert(offset, copy.data(), copy.size());
		return;
	}
	offset = std::min(offset, fLength);
	_Reserve(fLength + length);
	memmove(fData + offset + length, fData + offset, fLength - offset);
	memcpy(fData + offset, text, length);
	fLength += length;
	fData[fLength] = '\0';
}


inline void
TextStorage::Erase(size_t offset, size_t length)
{
	if (offset >= fLength)
		return;
	length = std::min(length, fLength - offset);
	memmove(fData + offset, fData + offset + length,
		fLength - offset - length);
	fLength -= length;
	fData[fLength] = '\0';
}


inline void
TextStorage::_Reserve(size_t length)
{
	if (length <= fCapacity)
		return;
	size_t capacity = std::max({length, fCapacity + fCapacity / 2,
		(size_t)64});
	char* old = fData != &sEmpty ? fData : NULL;
	char* data = (char*)realloc(old, capacity + 1);
	if (data == NULL)
		throw std::bad_alloc();
	if (old == NULL)
		data[0] = '\0';
	fData = data;
	fCapacity = capacity;
}

}	// namespace BPrivate

#endif	// VORLA_TEXT_STORAGE_H
