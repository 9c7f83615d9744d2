/*
 * Reads a sound file through libsndfile in one pass and keeps its format, peak and envelope for
 * Line() and the accessors. Read() opens the file, names its format from the tables or else from
 * the library, and sizes the envelope from the header. It then goes block by block, feeding the
 * same samples to the peak and to the EnvelopeBuilder. Failures pass through Fail(), whose text
 * Line() shows in place of the figures.
 */
#include "VoSoundSummary.h"

#include <errno.h>
#include <float.h>
#include <fcntl.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include <sndfile.h>

namespace {

// Frames read at a time: large blocks, few calls.
const int64 kBlockSamples = 1 << 18;
// The envelope stays small whatever the number of channels.
const int64 kMostEnvelopeValues = 1 << 18;

struct FormatName { int format; const char* name; };

const FormatName kFileFormats[] = {
	{ SF_FORMAT_WAV, "WAV" }, { SF_FORMAT_AIFF, "AIFF" },
	{ SF_FORMAT_AU, "AU" }, { SF_FORMAT_RAW, "raw" },
	{ SF_FORMAT_IRCAM, "IRCAM" }, { SF_FORMAT_W64, "Wave64" },
	{ SF_FORMAT_RF64, "RF64" }, { SF_FORMAT_WAVEX, "WAV" },
	{ SF_FORMAT_FLAC, "FLAC" }, { SF_FORMAT_CAF, "CAF" },
	{ SF_FORMAT_OGG, "Ogg" }
};

// The largest magnitude each encoding can hold, as libsndfile's
// normalised floats give it: a sample there has reached full scale.
struct SampleEncoding { int format; const char* name; double fullScale; };

// A 16-bit sample of 32767 reads as about 0.99997, so a test against 1.0 would miss clipping on
// the positive side.
const SampleEncoding kSampleFormats[] = {
	{ SF_FORMAT_PCM_S8, "8-bit", 127.0 / 128 },
	{ SF_FORMAT_PCM_U8, "8-bit unsigned", 127.0 / 128 },
	{ SF_FORMAT_PCM_16, "16-bit", 32767.0 / 32768 },
	{ SF_FORMAT_PCM_24, "24-bit", 8388607.0 / 8388608 },
	{ SF_FORMAT_PCM_32, "32-bit", 2147483647.0 / 2147483648.0 },
	{ SF_FORMAT_FLOAT, "32-bit float", 1.0 },
	{ SF_FORMAT_DOUBLE, "64-bit float", 1.0 },
	{ SF_FORMAT_ULAW, "\u00b5-law", 32124.0 / 32768 },
	{ SF_FORMAT_ALAW, "A-law", 32256.0 / 32768 }
};

std::string
library_format_name(int format, int command)
{
	SF_FORMAT_INFO info;
	memset(&info, 0, sizeof(info));
	info.format = format;
	// No open file is needed for this query. A nonzero answer means the library does not know the
	// format, and its number is shown instead.
	if (sf_command(NULL, command, &info, sizeof(info)) != 0
		|| info.name == NULL)
		return "format " + std::to_string(format);
	return info.name;
}

std::string
file_format_name(int format)
{
	for (const FormatName& entry : kFileFormats) {
		if (entry.format == (format & SF_FORMAT_TYPEMASK))
			return entry.name;
	}
	return library_format_name(format & SF_FORMAT_TYPEMASK,
		SFC_GET_FORMAT_MAJOR);
}

// NULL for an encoding outside the table; Read() then takes the library's name and a full scale of
// 1.0.
const SampleEncoding*
sample_format(int format)
{
	for (const SampleEncoding& entry : kSampleFormats) {
		if (entry.format == (format & SF_FORMAT_SUBMASK))
			return &entry;
	}
	return NULL;
}

// Rounded before it is split, so that no field shows 60.
std::string
duration_text(int64 frames, int32 rate)
{
	const double seconds = rate > 0 ? (double)frames / rate : 0;
	char text[48];
	// Each form is chosen by the value rounded to its own precision. 59.9996 s rounds to 60000 ms,
	// so it skips the first form and shows as "1 min 00.0 s"; 3599.96 s rounds to 36000 tenths and
	// shows as "1 h 00 min 00 s".
	const long long milliseconds = llround(seconds * 1000);
	const long long tenths = llround(seconds * 10);
	const long long whole = llround(seconds);
	if (milliseconds < 60000)
		snprintf(text, sizeof(text), "%.3f s", milliseconds / 1000.0);
	else if (tenths < 36000) {
		snprintf(text, sizeof(text), "%lld min %04.1f s", tenths / 600,
			(tenths % 600) / 10.0);
	} else {
		snprintf(text, sizeof(text), "%lld h %02lld min %02lld s",
			whole / 3600, whole / 60 % 60, whole % 60);
	}
	return text;
}


std::string
peak_text(double peak)
{
	// Silence has no finite logarithm. A peak of 0.5 gives -6.0.
	if (peak <= 0)
		return "peak -inf dBFS";
	char text[32];
	snprintf(text, sizeof(text), "peak %.1f dBFS", 20 * log10(peak));
	return text;
}

// A file name cannot bring control characters into a transcript or a
// terminal.
std::string
shown_name(const std::string& path)
{
	std::string shown;
	// Unsigned, so that bytes from 0x80 up do not compare as negative: UTF-8 names pass unchanged,
	// while a newline becomes \x0a.
	for (unsigned char c : path) {
		if (c < 0x20 || c == 0x7f) {
			char escape[8];
			snprintf(escape, sizeof(escape), "\\x%02x", c);
			shown += escape;
		} else
			shown += (char)c;
	}
	return shown;
}

// Bucket b covers frames [b * frames / buckets, (b + 1) * frames / buckets).
class EnvelopeBuilder {
public:
	EnvelopeBuilder(std::vector<float>& envelope, int32 channels,
		int64 frames, int32 buckets)
		:
		fEnvelope(envelope),
		fChannels(channels),
		fFrames(frames),
		fBuckets(buckets),
		fBucket(-1),
		fBucketEnd(0),
		fValues(NULL)
	{
		// Each pair starts with its minimum above its maximum, which any ordinary sample corrects
		// and by which Finish() knows an untouched pair. With no buckets the vector is empty.
		fEnvelope.resize((size_t)buckets * channels * 2);
		for (size_t i = 0; i < fEnvelope.size(); i += 2) {
			fEnvelope[i] = FLT_MAX;
			fEnvelope[i + 1] = -FLT_MAX;
		}
	}

	// Buckets that no frame reached, past the end of a file shorter than
	// its header said, are silence.
	void Finish()
	{
		for (size_t i = 0; i < fEnvelope.size(); i += 2) {
			if (fEnvelope[i] > fEnvelope[i + 1])
				fEnvelope[i] = fEnvelope[i + 1] = 0;
		}
	}

	// `frame` is the number of the block's first frame.
	void Add(const float* samples, int64 frame, int64 count)
	{
		// Blocks must come in order, since buckets only move forward. Frames past the last bucket,
		// in a file longer than its header said, are left out of the envelope.
		for (int64 i = 0; i < count; i++, frame++) {
			if (frame >= fBucketEnd && !NextBucket(frame))
				return;
			const float* sample = samples + i * fChannels;
			for (int32 c = 0; c < fChannels; c++) {
				fValues[2 * c] = std::min(fValues[2 * c], sample[c]);
				fValues[2 * c + 1] = std::max(fValues[2 * c + 1], sample[c]);
			}
		}
	}

private:
	bool NextBucket(int64 frame)
	{
		while (frame >= fBucketEnd) {
			if (fBucket + 1 >= fBuckets)
				return false;
			fBucket++;
			// Ten frames in four buckets end at 2, 5, 7 and 10. Computing each end from the start,
			// not by adding a fixed width, spreads the remainder and makes the last end equal
			// fFrames.
			fBucketEnd = (fBucket + 1) * fFrames / fBuckets;
		}
		fValues = fEnvelope.data() + (size_t)fBucket * fChannels * 2;
		return true;
	}

	std::vector<float>& fEnvelope;
	int32 fChannels;
	int64 fFrames;
	int64 fBuckets;
	int64 fBucket;
	int64 fBucketEnd;
	float* fValues;
};

struct FileCloser {
	void operator()(SNDFILE* file) const { sf_close(file); }
};

// libsndfile is told to leave the descriptor open, whatever happens: it is
// closed here once, after the file.
class Descriptor {
public:
	explicit Descriptor(int descriptor) : fDescriptor(descriptor) {}
	~Descriptor() { if (fDescriptor >= 0) close(fDescriptor); }
	int Get() const { return fDescriptor; }

private:
	Descriptor(const Descriptor&) = delete;
	Descriptor& operator=(const Descriptor&) = delete;

	int fDescriptor;
};

}	// namespace


VorlaSoundSummary::VorlaSoundSummary()
	:
	fFrames(0),
	fChannels(0),
	fSampleRate(0),
	fPeak(0),
	fClipped(false),
	fBuckets(0)
{
}


// Starts from a fresh object, so nothing of an earlier file survives a failed read. The path is
// set before opening so that Line() can name the file even then.
status_t
VorlaSoundSummary::Read(const char* path, int32 buckets,
	const std::atomic<bool>* cancel)
{
	*this = VorlaSoundSummary();
	fPath = path != NULL ? path : "";
	// libsndfile is given a descriptor of ours, close-on-exec like every
	// other.
	const Descriptor descriptor(open(fPath.c_str(), O_RDONLY | O_CLOEXEC));
	if (descriptor.Get() < 0) {
		if (errno == ENOENT)
			return B_ENTRY_NOT_FOUND;
		return Fail(B_FROM_POSIX_ERROR(errno), strerror(errno));
	}
	SF_INFO info;
	memset(&info, 0, sizeof(info));
	// Declared after the descriptor and so destroyed before it: sf_close() runs while the
	// descriptor is still open.
	std::unique_ptr<SNDFILE, FileCloser> file(
		sf_open_fd(descriptor.Get(), SFM_READ, &info, SF_FALSE));
	// There is no handle to ask, so NULL fetches the error of the failed open.
	if (file == NULL)
		return Fail(B_BAD_DATA, sf_strerror(NULL));
	if (info.channels <= 0)
		return Fail(B_BAD_DATA, "no channels");
	fFrames = info.frames;
	fChannels = info.channels;
	fSampleRate = info.samplerate;
	fFileFormat = file_format_name(info.format);
	const SampleEncoding* format = sample_format(info.format);
	fSampleFormat = format != NULL ? format->name
		: library_format_name(info.format & SF_FORMAT_SUBMASK,
			SFC_GET_FORMAT_SUBTYPE);
	// Narrowed to float like the samples: the 32-bit limit becomes 1.0f, just as the largest
	// 32-bit sample does.
	const float fullScale = format != NULL ? (float)format->fullScale : 1.0f;

	// Never more buckets than frames, so none is empty by design, and at most 262144 values: 64
	// channels get 262144 / 128 = 2048 buckets, while stereo keeps the default 8192. An unknown
	// length gives no envelope, but the peak is still found.
	if (buckets > 0 && fFrames > 0 && fFrames != SF_COUNT_MAX) {
		fBuckets = (int32)std::min<int64>({ buckets, fFrames,
			std::max<int64>(1, kMostEnvelopeValues / (2 * fChannels)) });
	}
	EnvelopeBuilder envelope(fEnvelope, fChannels, fFrames, fBuckets);
	const int64 blockFrames = std::max<int64>(1, kBlockSamples / fChannels);
	std::vector<float> block((size_t)(blockFrames * fChannels));
	float peak = 0;
	int64 frame = 0;
	for (;;) {
		// Looked at once a block, so a cancel waits for one read at most. Relaxed order is enough,
		// as the flag guards no other data.
		if (cancel != NULL && cancel->load(std::memory_order_relaxed))
			return B_CANCELED;
		const sf_count_t got = sf_readf_float(file.get(), block.data(),
			blockFrames);
		if (got <= 0)
			break;
		const size_t samples = (size_t)(got * fChannels);
		for (size_t i = 0; i < samples; i++)
			peak = std::max(peak, fabsf(block[i]));
		if (fBuckets > 0)
			envelope.Add(block.data(), frame, got);
		frame += got;
	}
	// The loop ends alike at the end of the file and on a read error; only this tells them apart.
	if (sf_error(file.get()) != SF_ERR_NO_ERROR)
		return Fail(B_IO_ERROR, sf_strerror(file.get()));
	envelope.Finish();
	fPeak = peak;
	fClipped = peak >= fullScale;
	return B_OK;
}


std::string
VorlaSoundSummary::Line() const
{
	std::string line = "Sound " + shown_name(fPath) + ": ";
	if (!fError.empty())
		return line + "cannot be read (" + fError + ")";
	line += duration_text(fFrames, fSampleRate);
	line += ", " + std::to_string(fChannels)
		+ (fChannels == 1 ? " channel" : " channels");
	line += ", " + std::to_string(fSampleRate) + " Hz";
	line += ", " + fFileFormat + " " + fSampleFormat;
	line += ", " + peak_text(fPeak);
	if (fClipped)
		line += ", clipped";
	return line;
}


status_t
VorlaSoundSummary::Fail(status_t status, const std::string& reason)
{
	// Line() takes an empty fError for success, so a failure must always leave some text.
	fError = reason.empty() ? "unknown error" : reason;
	return status;
}
