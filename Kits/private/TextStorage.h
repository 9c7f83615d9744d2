#ifndef VORLA_TEXT_STORAGE_H
#define VORLA_TEXT_STORAGE_H

// The bytes of a text that may grow to gigabytes, always followed by a NUL.
//
// A small text lives in memory and grows with realloc, which moves a large
// block by remapping its pages instead of copying them. A text allowed to
// spill (SetSpillLength) moves, once it is longer than that, into a file of
// its own in the user's cache directory (`$XDG_CACHE_HOME/vorla-shell/
// transcripts`, mode 0600, unlinked at once, so that it goes with its
// descriptor, even when the process is killed) and is written there with
// pwrite: the kernel's page cache holds it, not the process. Data() maps
// the file read-only, so that the text still reads as one string, and only
// the pages read through it become resident; Read and Substring copy
// without mapping anything in. When no file can be made the text stays in
// memory.
//
// Offsets and lengths are 64-bit (size_t); nothing here is 32-bit.

#include <stddef.h>

#include <string>

namespace BPrivate {

class TextStorage {
public:
								TextStorage();
								~TextStorage();
								TextStorage(const TextStorage&) = delete;
			TextStorage&		operator=(const TextStorage&) = delete;

	// Valid until the next change.
			const char*			Data() const { return fData; }
			size_t				Length() const { return fLength; }
			std::string			Substring(size_t offset, size_t length) const;
	// Copies up to `length` bytes from `offset` into `buffer`; how many.
			size_t				Read(size_t offset, char* buffer,
									size_t length) const;

			void				Assign(const char* text, size_t length);
			void				Insert(size_t offset, const char* text,
									size_t length);
			void				Erase(size_t offset, size_t length);
	// The bytes [offset, offset + length) give way to `text`: what follows
	// moves once.
			void				Replace(size_t offset, size_t length,
									const char* text, size_t textLength);

	// Past `length` bytes the text moves into a file; 0 (the default) keeps
	// it in memory whatever its length.
			void				SetSpillLength(size_t length);
			bool				IsSpilled() const { return fFile >= 0; }
	// Lets go of the pages of the file that reading Data() made resident,
	// but for the last `keep` bytes.
			void				ReleaseResident(size_t keep) const;

private:
			bool				_Holds(const char* text) const
									{ return fData != &sEmpty && text >= fData
										&& text <= fData + fLength; }
			void				_Reserve(size_t length);
			void				_InsertInMemory(size_t offset,
									const char* text, size_t length);
			void				_InsertInFile(size_t offset, const char* text,
									size_t length);
			void				_EraseInFile(size_t offset, size_t length);
			bool				_Spill();
			bool				_MapFile(size_t length);
			void				_EndFile();
			void				_Clear();
			bool				_WriteAt(size_t offset, const char* bytes,
									size_t length);
			bool				_MoveInFile(size_t from, size_t to,
									size_t length);

			char*				fData;
			size_t				fLength;
			size_t				fCapacity;	// bytes before the NUL, or mapped
			size_t				fSpillLength;
			size_t				fReleasedAt;
			int					fFile;
	static	char				sEmpty;
};

}	// namespace BPrivate

#endif	// VORLA_TEXT_STORAGE_H
