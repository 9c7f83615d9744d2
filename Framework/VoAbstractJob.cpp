/*
 * Holds a job as text slots, number slots and an options word, and turns it into a flattened
 * message on disk or an engine command line. A filled text slot owns its copy while empty ones
 * share a static text, so slots are replaced and freed through copy_slot and release_slot; a
 * number slot holding NaN is unset. Save writes the archive to the file behind fEntry, and the
 * BMessage constructor reads such an archive back. Window position and width are attributes of
 * that file, apart from the archive. ArgumentList packs arguments into one buffer and cuts it into
 * a vector at the end.
 */
#include "VoAbstractJob.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <typeinfo>

#include <DataIO.h>
#include <File.h>
#include <Message.h>
#include <Node.h>
#include <TypeConstants.h>

namespace {

const char* const kUntitledFormat = "Untitled %ld";

// The quiet NaN with every exponent and mantissa bit set, sign clear.
double
unset_number()
{
	// memcpy carries the bits over unchanged. Code looking for an unset slot must use isnan,
	// because a NaN compares unequal even to itself.
	const uint64 bits = 0x7FFFFFFFFFFFFFFFULL;
	double value;
	memcpy(&value, &bits, sizeof(value));
	return value;
}

// snprintf into a new array of exactly the right size: the formatted text
// of a number has no length limit ("%.0f" of 1e300 has 301 digits).
template<class Value>
char*
copy_formatted(const char* format, Value value)
{
	if (format == NULL)
		format = "";
	// The first call writes nothing and returns the length without the terminator: "%.0f" of 512
	// gives 3, so 4 bytes are allocated for the second call. A failed format gives an empty text.
	// The caller frees the array with delete[].
	int length = snprintf(NULL, 0, format, value);
	if (length < 0)
		length = 0;
	char* text = new char[length + 1];
	if (length == 0)
		text[0] = '\0';
	else
		snprintf(text, length + 1, format, value);
	return text;
}

// Empty slots, millions of them in a large damaged or hostile file, share
// this one text instead of an allocation each.
char sEmptySlot[1] = "";

// Null and empty text both become the shared slot, so a stored slot can be given to strcmp without
// a null check.
char*
copy_slot(const char* text)
{
	if (text == NULL || text[0] == '\0')
		return sEmptySlot;
	return VorlaAbstractJob::CopyString(text);
}

// The shared text is static storage, recognised by its address; delete[] must not reach it.
void
release_slot(char* text)
{
	if (text != sEmptySlot)
		delete[] text;
}

// The link is not followed, so a symbolic link does not count as a regular file here.
bool
IsRegularEntry(const entry_ref& ref)
{
	if (ref.name == NULL || ref.directory_path() == NULL)
		return false;
	BEntry entry(&ref, false);
	return entry.InitCheck() == B_OK && entry.Exists() && entry.IsFile();
}

// The job's file, whose attributes record its window; false for an untitled
// job and a file that cannot be opened.
bool
OpenWindowRecord(const entry_ref& ref, BNode& node)
{
	return IsRegularEntry(ref) && node.SetTo(&ref) == B_OK;
}

}	// namespace


// Shared by jobs of all classes and threads, hence the atomic_add in the constructor.
int32 VorlaAbstractJob::smJobCount = 0;

const char* const VorlaAbstractJob::kFileType = "application/x-kel-vorla";
const char* const VorlaAbstractJob::kClassNameLabel = "class";
// This label and the next two are the format of saved jobs: with one renamed, the archive
// constructor would not find that field in existing files.
const char* const VorlaAbstractJob::kFilenameLabel = "VoFilename";
const char* const VorlaAbstractJob::kNumberLabel = "VoNumber";
const char* const VorlaAbstractJob::kOptionsLabel = "VoOptions";
const char* const VorlaAbstractJob::kWindowPositionAttribute
	= "VoWindowPosition";
const char* const VorlaAbstractJob::kWindowWidthAttribute = "VoWindowWidth";


VorlaAbstractJob::VorlaAbstractJob(bool untitled, unsigned long filenameCount,
		unsigned long numberCount, long options)
	:
	fFilenameCount((uint32)filenameCount),
	fFilenames(new char*[fFilenameCount]),
	fNumberCount((uint32)numberCount),
	fNumbers(new double[fNumberCount]),
	fOptions((uint32)options)
{
	// new[] leaves both arrays uninitialised; a later release_slot would delete a stray pointer.
	for (uint32 i = 0; i < fFilenameCount; i++)
		fFilenames[i] = sEmptySlot;
	for (uint32 i = 0; i < fNumberCount; i++)
		fNumbers[i] = unset_number();

	if (untitled) {
		// atomic_add returns the value before the addition, so the first job is "Untitled 1". The
		// entry gets a name but no directory, and JobFileValid therefore answers false.
		long number = (long)atomic_add(&smJobCount, 1) + 1;
		char name[32];
		snprintf(name, sizeof(name), kUntitledFormat, number);
		fEntry.set_name(name);
	}
}


VorlaAbstractJob::VorlaAbstractJob(const VorlaAbstractJob& other)
	:
	BArchivable(),
	fEntry(other.fEntry),
	fFilenameCount(other.fFilenameCount),
	fFilenames(new char*[fFilenameCount]),
	fNumberCount(other.fNumberCount),
	fNumbers(new double[fNumberCount]),
	fOptions(other.fOptions)
{
	// Slots are copied deeply, so either job can be changed or deleted without the other, though
	// both name the same file.
	for (uint32 i = 0; i < fFilenameCount; i++)
		fFilenames[i] = copy_slot(other.fFilenames[i]);
	for (uint32 i = 0; i < fNumberCount; i++)
		fNumbers[i] = other.fNumbers[i];
}


VorlaAbstractJob::VorlaAbstractJob(BMessage* archive)
	:
	BArchivable(archive),
	fFilenameCount(0),
	fFilenames(NULL),
	fNumberCount(0),
	fNumbers(NULL),
	fOptions(0)
{
	// The message holds every item it counts, so the counts are bounded by
	// the size of the data it was read from.
	type_code type;
	int32 count = 0;
	// Archive adds nothing for a job without slots of a kind, so a missing label reads as a count
	// of zero. The entry is not archived either: a job built here has no file until SetEntry or
	// Save names one.
	if (archive->GetInfo(kFilenameLabel, &type, &count) != B_OK || count < 0)
		count = 0;
	fFilenameCount = (uint32)count;
	fFilenames = new char*[fFilenameCount];
	for (uint32 i = 0; i < fFilenameCount; i++) {
		const char* text = NULL;
		if (archive->FindString(kFilenameLabel, (int32)i, &text) != B_OK
			|| text == NULL)
			text = "";
		fFilenames[i] = copy_slot(text);
	}

	count = 0;
	if (archive->GetInfo(kNumberLabel, &type, &count) != B_OK || count < 0)
		count = 0;
	fNumberCount = (uint32)count;
	fNumbers = new double[fNumberCount];
	for (uint32 i = 0; i < fNumberCount; i++) {
		double value;
		if (archive->FindDouble(kNumberLabel, (int32)i, &value) != B_OK)
			value = unset_number();
		fNumbers[i] = value;
	}

	int32 options;
	if (archive->FindInt32(kOptionsLabel, &options) == B_OK)
		fOptions = (uint32)options;
}


VorlaAbstractJob::~VorlaAbstractJob()
{
	for (uint32 i = 0; i < fFilenameCount; i++)
		release_slot(fFilenames[i]);
	delete[] fFilenames;
	delete[] fNumbers;
}


VorlaAbstractJob&
VorlaAbstractJob::operator=(const VorlaAbstractJob& other)
{
	if (&other == this)
		return *this;

	// Counts stay as they are; a slot the other job lacks becomes unset.
	fEntry = other.fEntry;
	for (uint32 i = 0; i < fFilenameCount; i++) {
		// Copied before the old slot is released, so a failed allocation leaves the slot as it
		// was. Filename gives NULL past the other job's count, which copy_slot turns into an empty
		// slot.
		char* copy = copy_slot(other.Filename(i));
		release_slot(fFilenames[i]);
		fFilenames[i] = copy;
	}
	for (uint32 i = 0; i < fNumberCount; i++)
		fNumbers[i] = i < other.fNumberCount
			? other.fNumbers[i] : unset_number();
	fOptions = other.fOptions;
	return *this;
}


void
VorlaAbstractJob::SetFilename(long index, const char* text)
{
	// An index outside the slots is ignored; growing the job is left to AddFilename and AddNumber.
	if (index < 0 || (unsigned long)index >= fFilenameCount)
		return;
	// The copy comes first because text may be the slot's own pointer, as in SetFilename(0,
	// Filename(0)).
	char* copy = copy_slot(text);
	release_slot(fFilenames[index]);
	fFilenames[index] = copy;
}


void
VorlaAbstractJob::SetNumber(long index, double value)
{
	if (index < 0 || (unsigned long)index >= fNumberCount)
		return;
	fNumbers[index] = value;
}


void
VorlaAbstractJob::AddFilename(const char* text)
{
	char** filenames = new char*[fFilenameCount + 1];
	filenames[fFilenameCount] = copy_slot(text);
	// The text pointers move over as they are, so just the old array is freed, not the texts.
	for (uint32 i = 0; i < fFilenameCount; i++)
		filenames[i] = fFilenames[i];
	delete[] fFilenames;
	fFilenames = filenames;
	fFilenameCount++;
}


void
VorlaAbstractJob::AddNumber(double value)
{
	double* numbers = new double[fNumberCount + 1];
	for (uint32 i = 0; i < fNumberCount; i++)
		numbers[i] = fNumbers[i];
	numbers[fNumberCount] = value;
	delete[] fNumbers;
	fNumbers = numbers;
	fNumberCount++;
}


const char*
VorlaAbstractJob::Filename(unsigned long index) const
{
	// The text stays the job's own and can be relied on until the slot changes or the job goes.
	// NULL means no such slot and an empty text an unset one; IsSet answers false for both.
	return index < fFilenameCount ? fFilenames[index] : NULL;
}


double
VorlaAbstractJob::Number(unsigned long index) const
{
	// A missing slot gives 0.0, not the unset NaN, which is why operator= and EqualSlots check the
	// count themselves.
	return index < fNumberCount ? fNumbers[index] : 0.0;
}


unsigned long
VorlaAbstractJob::CountFilenames() const
{
	return fFilenameCount;
}


unsigned long
VorlaAbstractJob::CountNumbers() const
{
	return fNumberCount;
}


unsigned long
VorlaAbstractJob::Options() const
{
	return fOptions;
}


void
VorlaAbstractJob::SetOptions(unsigned long options)
{
	fOptions = (uint32)options;
}


const entry_ref&
VorlaAbstractJob::GetEntry() const
{
	return fEntry;
}


void
VorlaAbstractJob::SetEntry(const entry_ref& entry)
{
	fEntry = entry;
}


bool
VorlaAbstractJob::JobFileValid() const
{
	return IsRegularEntry(fEntry);
}


status_t
VorlaAbstractJob::Save(const entry_ref* entry)
{
	if (entry != NULL)
		fEntry = *entry;

	// The whole job is flattened in memory before the file is touched, so a failure up to that
	// point leaves the old contents in place.
	BMessage archive;
	status_t status = Archive(&archive, true);
	if (status != B_OK)
		return status;

	BMallocIO flattened;
	status = archive.Flatten(&flattened);
	if (status != B_OK)
		return status;

	if (fEntry.name == NULL || fEntry.directory_path() == NULL)
		return B_ENTRY_NOT_FOUND;

	// A symbolic link stays a link: the file it leads to is replaced.
	BEntry target(&fEntry, true);
	status = target.InitCheck();
	if (status != B_OK)
		return status;
	BPath path;
	status = target.GetPath(&path);
	if (status != B_OK)
		return status;
	return replace_file_contents(path.Path(), flattened.Buffer(),
		flattened.BufferLength(), VorlaAbstractJob::kFileType);
}


void
VorlaAbstractJob::NoteWindowPosition(BPoint position) const
{
	BNode node;
	if (!OpenWindowRecord(fEntry, node))
		return;
	float coordinates[2] = { position.x, position.y };
	node.WriteAttr(kWindowPositionAttribute, B_POINT_TYPE, 0, coordinates,
		sizeof(coordinates));
}


BPoint
VorlaAbstractJob::WindowPosition(BPoint defaultPosition) const
{
	BNode node;
	if (!OpenWindowRecord(fEntry, node))
		return defaultPosition;
	float coordinates[2];
	ssize_t read = node.ReadAttr(kWindowPositionAttribute, B_POINT_TYPE, 0,
		coordinates, sizeof(coordinates));
	// Both coordinates or none: an error is negative and a short attribute gives fewer than 8
	// bytes, and either falls back on the default.
	if (read != (ssize_t)sizeof(coordinates))
		return defaultPosition;
	return BPoint(coordinates[0], coordinates[1]);
}


void
VorlaAbstractJob::NoteWindowWidth(float width) const
{
	BNode node;
	if (!OpenWindowRecord(fEntry, node))
		return;
	if (width > 0)
		node.WriteAttr(kWindowWidthAttribute, B_FLOAT_TYPE, 0, &width,
			sizeof(width));
	else
		node.RemoveAttr(kWindowWidthAttribute);
}


float
VorlaAbstractJob::WindowWidth(float defaultWidth) const
{
	BNode node;
	if (!OpenWindowRecord(fEntry, node))
		return defaultWidth;
	float width;
	ssize_t read = node.ReadAttr(kWindowWidthAttribute, B_FLOAT_TYPE, 0,
		&width, sizeof(width));
	// Written as !(width > 0) so that a NaN is refused along with zero and negative widths.
	if (read != (ssize_t)sizeof(width) || !(width > 0))
		return defaultWidth;
	return width;
}


status_t
VorlaAbstractJob::Archive(BMessage* archive, bool deep) const
{
	status_t status = BArchivable::Archive(archive, deep);
	// Slots go in by index under one label, because the archive constructor finds them by
	// position. Unset ones are written too, as empty text or NaN, so that later slots keep their
	// index.
	for (uint32 i = 0; status == B_OK && i < fFilenameCount; i++)
		status = archive->AddString(kFilenameLabel, fFilenames[i]);
	for (uint32 i = 0; status == B_OK && i < fNumberCount; i++)
		status = archive->AddDouble(kNumberLabel, fNumbers[i]);
	if (status == B_OK)
		status = archive->AddInt32(kOptionsLabel, (int32)fOptions);
	return status;
}


BArchivable*
VorlaAbstractJob::Instantiate(BMessage*)
{
	return NULL;
}


char*
VorlaAbstractJob::CopyString(const char* text)
{
	// text must not be null. The result is the caller's, to free with delete[].
	size_t length = strlen(text);
	char* copy = new char[length + 1];
	memcpy(copy, text, length + 1);
	return copy;
}


unsigned long
VorlaAbstractJob::AppendString(char*& buffer, const char* text,
	char separator, unsigned long length)
{
	if (text == NULL)
		text = "";
	// The first text starts the buffer, and its separator is dropped.
	if (buffer == NULL) {
		buffer = CopyString(text);
		return strlen(text);
	}
	// strlen stops at the first NUL, so once a NUL has been used as separator the caller must pass
	// the length returned last, or the arguments after the first would be lost.
	if (length == 0)
		length = strlen(buffer);

	size_t textLength = strlen(text);
	// "ab" with length 2, '=' and "cd" need 2 + 1 + 2 + 1 = 6 bytes, and 5 is returned: the last
	// terminator is not counted.
	char* grown = new char[length + 1 + textLength + 1];
	memcpy(grown, buffer, length);
	grown[length] = separator;
	memcpy(grown + length + 1, text, textLength + 1);
	delete[] buffer;
	buffer = grown;
	return length + 1 + textLength;
}


unsigned long
VorlaAbstractJob::AppendNumber(char*& buffer, const char* format,
	double value, char separator, unsigned long length)
{
	char* text = copy_formatted(format, value);
	unsigned long result = AppendString(buffer, text, separator, length);
	delete[] text;
	return result;
}


bool
VorlaAbstractJob::operator==(const VorlaAbstractJob& other) const
{
	if (&other == this)
		return true;
	// Jobs of different classes are unequal whatever their slots. The entry is not compared, so
	// saving under another name changes nothing here.
	return typeid(other) == typeid(*this) && EqualSlots(other);
}


bool
VorlaAbstractJob::EqualSlots(const VorlaAbstractJob& other) const
{
	// Jobs whose counts differ (one read from an older or damaged file)
	// compare over the larger count, a slot one of them lacks being unset:
	// symmetric, and no slot is read beyond either job's count.
	uint32 filenames = max_c(fFilenameCount, other.fFilenameCount);
	for (uint32 i = 0; i < filenames; i++) {
		const char* mine = i < fFilenameCount ? fFilenames[i] : "";
		const char* theirs = i < other.fFilenameCount
			? other.fFilenames[i] : "";
		if (strcmp(mine, theirs) != 0)
			return false;
	}
	uint32 numbers = max_c(fNumberCount, other.fNumberCount);
	for (uint32 i = 0; i < numbers; i++) {
		double mine = i < fNumberCount ? fNumbers[i] : unset_number();
		double theirs = i < other.fNumberCount
			? other.fNumbers[i] : unset_number();
		if (isnan(mine) || isnan(theirs)) {
			if (isnan(mine) != isnan(theirs))
				return false;
		} else if (mine != theirs)
			return false;
	}
	return fOptions == other.fOptions;
}


char**
VorlaAbstractJob::SplitArguments(char* buffer, long count)
{
	// "ab" and "cd" packed with count 2 give pointers at offsets 0 and 3, then NULL. The strings
	// are not copied: element 0 is the buffer itself, to be freed with delete[] besides the
	// vector. With count 0 the buffer is not read and may be null.
	char** vector = new char*[count + 1];
	char* position = buffer;
	for (long i = 0; i < count; i++) {
		vector[i] = position;
		position += strlen(position) + 1;
	}
	vector[count] = NULL;
	return vector;
}


bool
VorlaAbstractJob::IsSet(const char* text)
{
	return text != NULL && text[0] != '\0';
}


// The program is argument 0, so the count starts at 1. fLength can be measured from fBuffer
// because fBuffer is declared, and so initialised, first.
VorlaAbstractJob::ArgumentList::ArgumentList(const char* program)
	:
	fBuffer(CopyString(program != NULL ? program : "")),
	fLength(strlen(fBuffer)),
	fCount(1)
{
}


VorlaAbstractJob::ArgumentList::~ArgumentList()
{
	delete[] fBuffer;
}


void
VorlaAbstractJob::ArgumentList::Add(const char* text)
{
	fLength = AppendString(fBuffer, text != NULL ? text : "", '\0', fLength);
	fCount++;
}


void
VorlaAbstractJob::ArgumentList::AddFilename(const char* text)
{
	if (text == NULL || text[0] != '-') {
		Add(text);
		return;
	}
	// "-take.wav" becomes "./-take.wav"; Add copies the text before the string is destroyed.
	std::string relative = std::string("./") + text;
	Add(relative.c_str());
}


void
VorlaAbstractJob::ArgumentList::AddNumber(const char* format, double value)
{
	fLength = AppendNumber(fBuffer, format, value, '\0', fLength);
	fCount++;
}


void
VorlaAbstractJob::ArgumentList::AddSwitches(const VorlaAbstractJob& job,
	std::span<const SlotSwitch> switches)
{
	for (const SlotSwitch& entry : switches) {
		if (entry.kind != SlotSwitch::kNumberSlot) {
			const char* text = job.Filename(entry.slot);
			if (!IsSet(text))
				continue;
			// Added once the value is known to be set, so no switch stands without its argument.
			// Text and filename entries need an option: Add would turn a null one into an empty
			// argument.
			Add(entry.option);
			if (entry.kind == SlotSwitch::kFilenameSlot)
				AddFilename(text);
			else
				Add(text);
		} else {
			double value = job.Number(entry.slot);
			if (isnan(value))
				continue;
			// Option "-b" with format "%.0f" gives 512 as two arguments; a null option with
			// "-b%.0f" gives the single argument -b512.
			if (entry.option != NULL)
				Add(entry.option);
			AddNumber(entry.format, value);
		}
	}
}


char**
VorlaAbstractJob::ArgumentList::Detach(long& count)
{
	count = fCount;
	char** vector = SplitArguments(fBuffer, fCount);
	// The buffer now belongs to the caller through the vector's first element; clearing the
	// pointer keeps the destructor from freeing it.
	fBuffer = NULL;
	fLength = 0;
	fCount = 0;
	return vector;
}


BPath
VorlaAbstractJob::CurrentDirectory() const
{
	const char* first = Filename(0);
	if (!IsSet(first))
		return BPath();
	// A saved job's relative names are relative to its file's folder, as a
	// project file's are, wherever the program was started.
	BPath path;
	// With the job file in /proj, "in.wav" becomes /proj/in.wav and the result is /proj, while
	// "/snd/a.wav" gives /snd.
	if (first[0] != '/' && fEntry.directory_path() != NULL)
		path.SetTo(fEntry.directory_path(), first, false);
	else
		path.SetTo(first, NULL, false);
	if (path.InitCheck() != B_OK)
		return path;
	BPath parent;
	// A path without a parent, such as "/", gives an unset path, as an unset slot does.
	if (path.GetParent(&parent) != B_OK)
		return BPath();
	return parent;
}


char*
VorlaAbstractJob::CopyTitle(const char* format) const
{
	// format must take one string and nothing else. The caller frees the title with delete[].
	return copy_formatted(format, fEntry.name != NULL ? fEntry.name : "");
}
