/*
 * Describes the job classes in constant tables, so that code can name, make and look up jobs
 * without knowing their C++ types. Each class has labels indexed by slot and a list of controls
 * that refer to those slots or to option bits; a row of kJobClasses ties these to the class's
 * names and factory functions. The find functions pick a row by name, and the label and control
 * lookups then work on that row. The same table supplies the names and functions that
 * register_job_classes registers for unarchiving, while instantiate_job turns an archive back into
 * a job.
 */
#include "VoJobClasses.h"

#include <string.h>

#include <iterator>

#include "VoCVJob.h"
#include "VoEnvJob.h"
#include "VoHFJob.h"
#include "VoLPJob.h"
#include "VoPVJob.h"
#include "VoSynthJob.h"

namespace {

// Slot order, not the order the windows show them in.
const char* const kSynthesisFilenames[] = {
	"Orchestra File",
	"Score File",
	"Extract File",
	"Sound Input File",
	"Line-Oriented Input",
	"MIDI Input",
	"Sound Output File",
	"Transcript",
	"MIDI Output"
};

// The NULL at the end is a real slot without a label. It has to stay, as the array must have
// kNumberCount entries, and a lookup of index 5 hands the NULL on to the caller.
const char* const kSynthesisNumbers[] = {
	"Software Buffer Size",
	"Hardware Buffer Size",
	"Sample Rate Override",
	"Control Rate Override",
	"Tempo",
	NULL
};

const char* const kCVFilenames[] = {
	"Sound Input File",
	"Analysis Output File"
};

// Sample rate, channel, begin time and duration come first in all four analysis classes; what is
// particular to a class follows from index 4 on.
const char* const kCVNumbers[] = {
	"Sample Rate",
	"Channel Number",
	"Begin Time",
	"Duration"
};

const char* const kHFFilenames[] = {
	"Sound Input File",
	"Analysis Output File",
	"Transcript"
};

const char* const kHFNumbers[] = {
	"Sample Rate",
	"Channel Number",
	"Begin Time",
	"Duration",
	"Starting Frequency",
	"Harmonic Partials",
	"Maximum Amplitude",
	"Amplitude Threshold",
	"Breakpoints",
	"Low-Pass Filter Cutoff"
};

// The last slot is a file name only by its storage: it holds comment text, and
// VorlaFileChooser::NamesAFile answers false for its control, "cmnt".
const char* const kLPFilenames[] = {
	"Sound Input File",
	"Analysis Output File",
	"Transcript",
	"File Comment"
};

const char* const kLPNumbers[] = {
	"Sample Rate",
	"Channel Number",
	"Begin Time",
	"Duration",
	"Number of Poles",
	"Hop Size",
	"Minimum Frequency",
	"Maximum Frequency"
};

const char* const kPVFilenames[] = {
	"Sound Input File",
	"Analysis Output File",
	"Transcript",
	"Verbose Output"
};

const char* const kPVNumbers[] = {
	"Sample Rate",
	"Channel Number",
	"Begin Time",
	"Duration",
	"Frame Size",
	"Window Overlap",
	"Hop Size"
};

typedef JobControlDescriptor Control;

// The label stays NULL because job_control_label takes a field's label from its slot. The members
// left out of the braces get their defaults: kAnyNumber for the range and NULL for the tooltip.
constexpr Control
filename_field(const char* code, int32 slot,
	Control::FilenameKind filenameKind = Control::kPlainFilename)
{
	return { code, Control::kFilenameField, slot, NULL, 0, 0, NULL,
		filenameKind };
}

constexpr Control
mandatory_filename_field(const char* code, int32 slot)
{
	return filename_field(code, slot, Control::kMandatoryFilename);
}

constexpr Control
menu_filename_field(const char* code, int32 slot)
{
	return filename_field(code, slot, Control::kMenuFilename);
}

// `format` is in printf style: "%.3f" shows 1.5 as 1.500, while "%.0f" shows 0.4 as 0, so a slot
// whose fractions matter needs the former.
constexpr Control
number_field(const char* code, const char* format, int32 slot)
{
	return { code, Control::kNumberField, slot, format, 0, 0, NULL,
		Control::kPlainFilename };
}

// The slot is -1 because a switch edits option bits and no slot. `value` is unused here: any set
// bit of `mask` turns the switch on.
constexpr Control
switch_box(const char* code, const char* label, uint32 mask)
{
	return { code, Control::kSwitch, -1, NULL, mask, 0, label,
		Control::kPlainFilename };
}

// Choices that exclude one another share a mask and differ in value. With a mask of 0x30, values
// 0x10 and 0x20 can never both match; a value with a bit outside its mask would match no options
// at all.
constexpr Control
choice(const char* code, const char* label, uint32 mask, uint32 value)
{
	return { code, Control::kChoice, -1, NULL, mask, value, label,
		Control::kPlainFilename };
}

typedef VorlaSynthesisJob Synthesis;

// A row finds its slot by the constant it carries, not by its place, so "mido" can stand before
// "tscr" although their labels are in the opposite order. Fields come before switches and choices,
// as the descriptor's `controls` promises. Codes must differ within one table, since
// find_job_control stops at the first match. In the label of "ulaw" the escapes are the UTF-8
// bytes of the micro sign; the hyphen after them is no hex digit and so ends the second one.
const Control kSynthesisControls[] = {
	mandatory_filename_field("orch", Synthesis::kOrchestraFile),
	mandatory_filename_field("scor", Synthesis::kScoreFile),
	filename_field("extr", Synthesis::kExtractFile),
	filename_field("sinp", Synthesis::kSoundInputFile),
	filename_field("linp", Synthesis::kLineInput),
	menu_filename_field("midi", Synthesis::kMidiInput),
	filename_field("outp", Synthesis::kSoundOutputFile),
	menu_filename_field("mido", Synthesis::kMidiOutput),
	filename_field("tscr", Synthesis::kTranscriptFile),
	number_field("swsf", "%.0f", Synthesis::kSoftwareBufferSize),
	number_field("hwsf", "%.0f", Synthesis::kHardwareBufferSize),
	number_field("sovr", "%.0f", Synthesis::kSampleRateOverride),
	number_field("kovr", "%.0f", Synthesis::kControlRateOverride),
	number_field("tmpo", "%.0f", Synthesis::kTempo),
	switch_box("rtmi", "Realtime MIDI Input", Synthesis::kRealtimeMidiInput),
	switch_box("vbxl", "Verbose Orchestra Translation",
		Synthesis::kVerboseTranslation),
	switch_box("ampm", "Display Note Amplitude Messages",
		Synthesis::kAmplitudeMessages),
	switch_box("oorm", "Display Out-of-Range Messages",
		Synthesis::kOutOfRangeMessages),
	switch_box("warn", "Display Warnings", Synthesis::kWarningMessages),
	switch_box("htbt", "Show Heartbeat", Synthesis::kHeartbeat),
	switch_box("neoj", "Notify at End of Job", Synthesis::kNotifyAtEnd),
	switch_box("ppsc", "Preprocess Score", Synthesis::kPreprocessScore),
	switch_box("iton", "Init-Time Processing Only", Synthesis::kInitTimeOnly),
	switch_box("inho", "Inhibit Soundfile Output",
		Synthesis::kInhibitSoundOutput),
	switch_box("rsfh", "Rewrite Soundfile Header", Synthesis::kRewriteHeader),
	switch_box("dsfl", "Defer Soundfile Loading",
		Synthesis::kDeferSoundfileLoading),
	switch_box("teot", "Terminate at End of MIDI Track",
		Synthesis::kTerminateAtTrackEnd),
	choice("sgn8", "8-Bit Signed", Synthesis::kSampleFormatMask,
		Synthesis::kSigned8),
	choice("uns8", "8-Bit Unsigned", Synthesis::kSampleFormatMask,
		Synthesis::kUnsigned8),
	choice("alaw", "A-Law", Synthesis::kSampleFormatMask, Synthesis::kALaw),
	choice("ulaw", "\xc2\xb5-Law", Synthesis::kSampleFormatMask,
		Synthesis::kMuLaw),
	choice("sg16", "16-Bit Signed", Synthesis::kSampleFormatMask,
		Synthesis::kSigned16),
	choice("sg32", "32-Bit Signed", Synthesis::kSampleFormatMask,
		Synthesis::kSigned32),
	choice("flot", "32-Bit Float", Synthesis::kSampleFormatMask,
		Synthesis::kFloat32),
	choice("nhdr", "Raw Data", Synthesis::kFileFormatMask, Synthesis::kRawData),
	choice("sndf", "IRCAM", Synthesis::kFileFormatMask, Synthesis::kIrcam),
	choice("aiff", "AIFF", Synthesis::kFileFormatMask, Synthesis::kAiff),
	choice("wave", "WAV", Synthesis::kFileFormatMask, Synthesis::kWav),
	choice("sdpy", "None", Synthesis::kDisplayMask, Synthesis::kNoDisplays),
	choice("adpy", "ASCII", Synthesis::kDisplayMask, Synthesis::kAsciiDisplays),
	choice("pdpy", "PostScript", Synthesis::kDisplayMask,
		Synthesis::kPostScriptDisplays),
	choice("gdpy", "Graphics", Synthesis::kDisplayMask,
		Synthesis::kGraphicsDisplays)
};

typedef VorlaCVAnalysisJob CV;

// Codes such as "sinp", "outp" and "srat" recur in the other analysis tables, so a code means
// something only together with its class. Times are shown to the millisecond, rates and channel as
// whole numbers.
const Control kCVControls[] = {
	mandatory_filename_field("sinp", CV::kSoundInputFile),
	mandatory_filename_field("outp", CV::kAnalysisOutputFile),
	number_field("srat", "%.0f", CV::kSampleRate),
	number_field("chnl", "%.0f", CV::kChannelNumber),
	number_field("btim", "%.3f", CV::kBeginTime),
	number_field("durn", "%.3f", CV::kDuration)
};

typedef VorlaHFAnalysisJob HF;

// A row's code need not resemble its label: "mina" edits kAmplitudeThreshold, and what the user
// reads is the text in kHFNumbers for that slot.
const Control kHFControls[] = {
	mandatory_filename_field("sinp", HF::kSoundInputFile),
	mandatory_filename_field("outp", HF::kAnalysisOutputFile),
	filename_field("tscr", HF::kTranscriptFile),
	number_field("srat", "%.0f", HF::kSampleRate),
	number_field("chnl", "%.0f", HF::kChannelNumber),
	number_field("btim", "%.3f", HF::kBeginTime),
	number_field("durn", "%.3f", HF::kDuration),
	number_field("bfrq", "%.0f", HF::kStartingFrequency),
	number_field("nprt", "%.0f", HF::kHarmonicPartials),
	number_field("maxa", "%.0f", HF::kMaximumAmplitude),
	number_field("mina", "%.0f", HF::kAmplitudeThreshold),
	number_field("nbrk", "%.0f", HF::kBreakpoints),
	number_field("lfrq", "%.0f", HF::kLowPassCutoff)
};

typedef VorlaLPAnalysisJob LP;

// The three verbosity rows share kVerbosityMask, so at most one of them matches a job's options,
// whereas "stpl" and "disp" are independent switches.
const Control kLPControls[] = {
	mandatory_filename_field("sinp", LP::kSoundInputFile),
	mandatory_filename_field("outp", LP::kAnalysisOutputFile),
	filename_field("tscr", LP::kTranscriptFile),
	filename_field("cmnt", LP::kFileComment),
	number_field("srat", "%.0f", LP::kSampleRate),
	number_field("chnl", "%.0f", LP::kChannelNumber),
	number_field("btim", "%.3f", LP::kBeginTime),
	number_field("durn", "%.3f", LP::kDuration),
	number_field("npls", "%.0f", LP::kNumberOfPoles),
	number_field("hpsz", "%.0f", LP::kHopSize),
	number_field("minf", "%.0f", LP::kMinimumFrequency),
	number_field("maxf", "%.0f", LP::kMaximumFrequency),
	switch_box("stpl", "Store Filter Poles", LP::kStoreFilterPoles),
	switch_box("disp", "Graphical Displays", LP::kGraphicalDisplays),
	choice("slnt", "Silent", LP::kVerbosityMask, LP::kSilent),
	choice("vrbs", "Verbose", LP::kVerbosityMask, LP::kVerbose),
	choice("dbug", "Debug", LP::kVerbosityMask, LP::kDebug)
};

typedef VorlaPVAnalysisJob PV;

// "disp" and "hpsz" also occur in the LP table, but here they carry PV's own option bit and slot;
// the LP constants must not be used in their place.
const Control kPVControls[] = {
	mandatory_filename_field("sinp", PV::kSoundInputFile),
	mandatory_filename_field("outp", PV::kAnalysisOutputFile),
	filename_field("tscr", PV::kTranscriptFile),
	filename_field("trce", PV::kVerboseOutputFile),
	number_field("srat", "%.0f", PV::kSampleRate),
	number_field("chnl", "%.0f", PV::kChannelNumber),
	number_field("btim", "%.3f", PV::kBeginTime),
	number_field("durn", "%.3f", PV::kDuration),
	number_field("frsz", "%.0f", PV::kFrameSize),
	number_field("wolp", "%.0f", PV::kWindowOverlap),
	number_field("hpsz", "%.0f", PV::kHopSize),
	switch_box("disp", "Graphical Displays", PV::kGraphicalDisplays)
};

// The slots are plain indexes into VorlaEnvironmentJob::kVariableNames, which also serves as the
// label table, so reordering the variables means changing these numbers. VorlaFileChooser gives
// these three codes its folder panel.
const Control kEnvironmentControls[] = {
	filename_field("sfdir", 0),
	filename_field("ssdir", 1),
	filename_field("sadir", 2)
};

// A slot added to a job class without a label here stops the build. Only the counts are compared:
// two labels swapped within a table still compile and would put the wrong name on both fields.
static_assert(std::size(kSynthesisFilenames)
	== VorlaSynthesisJob::kFilenameCount);
static_assert(std::size(kSynthesisNumbers) == VorlaSynthesisJob::kNumberCount);
static_assert(std::size(kCVFilenames) == VorlaCVAnalysisJob::kFilenameCount);
static_assert(std::size(kCVNumbers) == VorlaCVAnalysisJob::kNumberCount);
static_assert(std::size(kHFFilenames) == VorlaHFAnalysisJob::kFilenameCount);
static_assert(std::size(kHFNumbers) == VorlaHFAnalysisJob::kNumberCount);
static_assert(std::size(kLPFilenames) == VorlaLPAnalysisJob::kFilenameCount);
static_assert(std::size(kLPNumbers) == VorlaLPAnalysisJob::kNumberCount);
static_assert(std::size(kPVFilenames) == VorlaPVAnalysisJob::kFilenameCount);
static_assert(std::size(kPVNumbers) == VorlaPVAnalysisJob::kNumberCount);
static_assert(std::size(VorlaEnvironmentJob::kVariableNames)
	== VorlaEnvironmentJob::kVariableCount);


VorlaAbstractJob*
new_synthesis_job(bool untitled)
{
	return new VorlaSynthesisJob(untitled);
}

// Serves any job class that has both count constants and a constructor taking the flag and the two
// counts, so a new job starts with its full set of slots.
template<class Job>
VorlaAbstractJob*
new_analysis_job(bool untitled)
{
	return new Job(untitled, Job::kFilenameCount, Job::kNumberCount);
}

// Only one count is passed, for the variables kept in the filename slots. The class's row
// accordingly has NULL and 0 for its number labels.
VorlaAbstractJob*
new_environment_job(bool untitled)
{
	return new VorlaEnvironmentJob(untitled,
		VorlaEnvironmentJob::kVariableCount);
}

}	// namespace


// The members are filled by position, so a value left out in the middle would shift the ones after
// it. `fullName`, the last member, is omitted and stays NULL, which makes the New menus fall back
// on jobClass. A count always comes from the same array as the pointer before it, or from the
// constant asserted to match.
const JobClassDescriptor kJobClasses[] = {
	{ VorlaSynthesisJob::kClassName, "synthesis", VorlaSynthesisJob::kJobClass,
		VorlaSynthesisJob::Instantiate, new_synthesis_job,
		kSynthesisFilenames, std::size(kSynthesisFilenames),
		kSynthesisNumbers, std::size(kSynthesisNumbers),
		kSynthesisControls, std::size(kSynthesisControls) },
	{ VorlaCVAnalysisJob::kClassName, "cv", VorlaCVAnalysisJob::kJobClass,
		VorlaCVAnalysisJob::Instantiate, new_analysis_job<VorlaCVAnalysisJob>,
		kCVFilenames, std::size(kCVFilenames),
		kCVNumbers, std::size(kCVNumbers),
		kCVControls, std::size(kCVControls) },
	{ VorlaHFAnalysisJob::kClassName, "hf", VorlaHFAnalysisJob::kJobClass,
		VorlaHFAnalysisJob::Instantiate, new_analysis_job<VorlaHFAnalysisJob>,
		kHFFilenames, std::size(kHFFilenames),
		kHFNumbers, std::size(kHFNumbers),
		kHFControls, std::size(kHFControls) },
	{ VorlaLPAnalysisJob::kClassName, "lp", VorlaLPAnalysisJob::kJobClass,
		VorlaLPAnalysisJob::Instantiate, new_analysis_job<VorlaLPAnalysisJob>,
		kLPFilenames, std::size(kLPFilenames),
		kLPNumbers, std::size(kLPNumbers),
		kLPControls, std::size(kLPControls) },
	{ VorlaPVAnalysisJob::kClassName, "pv", VorlaPVAnalysisJob::kJobClass,
		VorlaPVAnalysisJob::Instantiate, new_analysis_job<VorlaPVAnalysisJob>,
		kPVFilenames, std::size(kPVFilenames),
		kPVNumbers, std::size(kPVNumbers),
		kPVControls, std::size(kPVControls) },
	{ VorlaEnvironmentJob::kClassName, "environment",
		VorlaEnvironmentJob::kJobClass,
		VorlaEnvironmentJob::Instantiate, new_environment_job,
		VorlaEnvironmentJob::kVariableNames,
		VorlaEnvironmentJob::kVariableCount, NULL, 0,
		kEnvironmentControls, std::size(kEnvironmentControls) }
};

const size_t kJobClassCount = std::size(kJobClasses);

// Keeps the environment's index pointing at the last row: with six rows it must be 5. A job class
// added to the table goes before the environment, and the constant moves up with it.
static_assert(kEnvironmentJobClass + 1 == std::size(kJobClasses));


// Looks up the name stored in an archive. The match is exact, and the result points into the
// constant table, so the caller must not free it.
const JobClassDescriptor*
find_job_class(const char* className)
{
	if (className == NULL)
		return NULL;
	for (const JobClassDescriptor& jobClass : kJobClasses) {
		if (strcmp(jobClass.className, className) == 0)
			return &jobClass;
	}
	return NULL;
}


// The same search by the short type name: "cv" is found, "CV" is not.
const JobClassDescriptor*
find_job_type(const char* typeName)
{
	if (typeName == NULL)
		return NULL;
	for (const JobClassDescriptor& jobClass : kJobClasses) {
		if (strcmp(jobClass.typeName, typeName) == 0)
			return &jobClass;
	}
	return NULL;
}


// NULL has two causes, an index past the end and a slot without a label, and the caller cannot
// tell them apart.
const char*
job_filename_slot_name(const JobClassDescriptor& jobClass, size_t index)
{
	return index < jobClass.filenameSlotCount
		? jobClass.filenameSlots[index] : NULL;
}


const char*
job_number_slot_name(const JobClassDescriptor& jobClass, size_t index)
{
	return index < jobClass.numberSlotCount
		? jobClass.numberSlots[index] : NULL;
}


// Searches one class only: "hpsz" gives a different row for "lp" than for "pv", and NULL for "hf".
const JobControlDescriptor*
find_job_control(const JobClassDescriptor& jobClass, const char* code)
{
	if (code == NULL)
		return NULL;
	for (size_t i = 0; i < jobClass.controlCount; i++) {
		if (strcmp(jobClass.controls[i].code, code) == 0)
			return &jobClass.controls[i];
	}
	return NULL;
}


const char*
job_control_label(const JobClassDescriptor& jobClass,
	const JobControlDescriptor& control)
{
	// Fields have a NULL label of their own, so the kind must be looked at first; switches and
	// choices carry theirs in the row.
	switch (control.kind) {
		case JobControlDescriptor::kFilenameField:
			return job_filename_slot_name(jobClass, control.slot);
		case JobControlDescriptor::kNumberField:
			return job_number_slot_name(jobClass, control.slot);
		default:
			return control.label;
	}
}


// Pairs each archive class name with its Instantiate function, using the same className that
// find_job_class compares.
void
register_job_classes()
{
	for (const JobClassDescriptor& jobClass : kJobClasses)
		register_instantiation_func(jobClass.className, jobClass.instantiate);
}


VorlaAbstractJob*
instantiate_job(BMessage* archive)
{
	BArchivable* object = instantiate_object(archive);
	VorlaAbstractJob* job = dynamic_cast<VorlaAbstractJob*>(object);
	// An archive may hold an object that is not a job. The cast then gives NULL and the object is
	// deleted here, as the caller would have no pointer to free it by. If nothing was
	// instantiated, the cast and the delete both accept NULL. A job that is returned belongs to
	// the caller.
	if (job == NULL)
		delete object;
	return job;
}
