#ifndef VO_ABSTRACT_JOB_H
#define VO_ABSTRACT_JOB_H

#include <Archivable.h>
#include <Entry.h>
#include <Path.h>
#include <Point.h>
#include <SupportDefs.h>

#include <span>
#include <type_traits>

class BMessage;
class BWindow;

class VorlaAbstractJob : public BArchivable {
public:
	VorlaAbstractJob(bool untitled, unsigned long filenameCount,
		unsigned long numberCount, long options);
	VorlaAbstractJob(const VorlaAbstractJob& other);
	VorlaAbstractJob(BMessage* archive);
	virtual ~VorlaAbstractJob();

	VorlaAbstractJob& operator=(const VorlaAbstractJob& other);

	void SetFilename(long index, const char* text);
	void SetNumber(long index, double value);
	void AddFilename(const char* text);
	void AddNumber(double value);
	const char* Filename(unsigned long index) const;
	double Number(unsigned long index) const;
	unsigned long CountFilenames() const;
	unsigned long CountNumbers() const;
	unsigned long Options() const;
	void SetOptions(unsigned long options);

	const entry_ref& GetEntry() const;
	void SetEntry(const entry_ref& entry);
	bool JobFileValid() const;
	status_t Save(const entry_ref* entry = NULL);
	void NoteWindowPosition(BPoint position) const;
	BPoint WindowPosition(BPoint defaultPosition) const;
	// The width the user gave the job's window, recorded beside its
	// position; none (0 or less) removes it. A file without one gives
	// `defaultWidth`.
	void NoteWindowWidth(float width) const;
	float WindowWidth(float defaultWidth) const;

	virtual status_t Archive(BMessage* archive, bool deep = true) const;
	static BArchivable* Instantiate(BMessage* archive);

	static char* CopyString(const char* text);
	static unsigned long AppendString(char*& buffer, const char* text,
		char separator, unsigned long length);
	static unsigned long AppendNumber(char*& buffer, const char* format,
		double value, char separator, unsigned long length);

	virtual VorlaAbstractJob* New() const = 0;
	virtual VorlaAbstractJob* Clone() const = 0;
	virtual VorlaAbstractJob& Become(const VorlaAbstractJob& other) = 0;
	virtual bool operator==(const VorlaAbstractJob& other) const;
	virtual bool IsValid() const = 0;
	// The engine's working directory; by default the parent of the path in
	// filename slot 0, the first file of a synthesis or analysis job, a
	// relative one taken from the job file's folder (from the current
	// directory while the job is untitled).
	virtual BPath CurrentDirectory() const;
	virtual char** CopyCommandArguments(const char* program,
		long& count) const = 0;
	virtual const char* JobClass() const = 0;
	// The class's name in full, as the New menus show it.
	virtual const char* FullName() const = 0;
	virtual char* CopyWindowTitle() const = 0;
	// The editor window for a copy of this job, not yet shown.
	virtual BWindow* CreateWindow(BPoint defaultPosition) const = 0;

	bool operator!=(const VorlaAbstractJob& other) const
		{ return !(*this == other); }

	// The MIME type of a job file.
	static const char* const kFileType;
	static const char* const kClassNameLabel;
	static const char* const kFilenameLabel;
	static const char* const kNumberLabel;
	static const char* const kOptionsLabel;
	// The job file's attribute that records its window's position.
	static const char* const kWindowPositionAttribute;
	// And the width the user gave it, a float.
	static const char* const kWindowWidthAttribute;

	// Building blocks of the concrete jobs' command lines.
	// A switch followed by its slot's value, added to a command line only when
	// the slot is set. A null option means the format carries the switch and
	// the value is one argument (-b512). A filename slot's text is a file
	// name (see ArgumentList::AddFilename); a text slot's goes as it is.
	struct SlotSwitch {
		enum Kind { kFilenameSlot, kTextSlot, kNumberSlot };

		Kind		kind;
		int32		slot;
		const char*	option;
		const char*	format;
	};

	// A command line being packed: the buffer, its length and the count are
	// carried from one append to the next, as the packing requires.
	class ArgumentList {
	public:
		explicit ArgumentList(const char* program);
		~ArgumentList();

		void Add(const char* text);
		// A file name that begins with '-' gets "./" in front, so that the
		// engine cannot take it for a switch; the job keeps the name as typed.
		void AddFilename(const char* text);
		void AddNumber(const char* format, double value);
		void AddSwitches(const VorlaAbstractJob& job,
			std::span<const SlotSwitch> switches);
		// The null-terminated vector; the list is empty afterwards.
		char** Detach(long& count);

	private:
		ArgumentList(const ArgumentList&) = delete;
		ArgumentList& operator=(const ArgumentList&) = delete;

		char* fBuffer;
		unsigned long fLength;
		long fCount;
	};

	static bool IsSet(const char* text);

protected:
	// The slot comparison of every job type's operator== (VoJobType.h).
	bool EqualSlots(const VorlaAbstractJob& other) const;
	// The splitting step that ends every CopyCommandArguments: cuts a packed
	// buffer of count strings into a null-terminated vector.
	static char** SplitArguments(char* buffer, long count);
	// A new title: format with the entry's name in place of "%s".
	char* CopyTitle(const char* format) const;

private:
	static int32 smJobCount;

	entry_ref fEntry;
	uint32 fFilenameCount;
	char** fFilenames;
	uint32 fNumberCount;
	double* fNumbers;
	uint32 fOptions;
};

// Two concrete jobs compared directly: each type's operator== takes the base,
// so C++20 finds the reversed call just as good and calls the pair
// ambiguous. This exact match sends it through the virtual comparison.
template<class A, class B>
	requires std::is_base_of_v<VorlaAbstractJob, A>
		&& std::is_base_of_v<VorlaAbstractJob, B>
		&& (!std::is_same_v<A, VorlaAbstractJob>
			|| !std::is_same_v<B, VorlaAbstractJob>)
bool
operator==(const A& a, const B& b)
{
	return static_cast<const VorlaAbstractJob&>(a)
		== static_cast<const VorlaAbstractJob&>(b);
}

#endif	// VO_ABSTRACT_JOB_H
