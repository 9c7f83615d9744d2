#ifndef VO_SOUND_SUMMARY_H
#define VO_SOUND_SUMMARY_H

#include <atomic>
#include <string>
#include <vector>

#include <SupportDefs.h>

// What a person wants to know of a rendered sound file, read whole in one
// pass: its format, its length, its peak level and whether it clipped, and
// a peak envelope at a fixed fine resolution (a number of buckets spread
// evenly over the sound, each holding every channel's lowest and highest
// sample), which a waveform reduces to its pixel columns.
class VorlaSoundSummary {
public:
	enum { kDefaultBuckets = 8192 };

	VorlaSoundSummary();

	// Reads the file at `path`. B_ENTRY_NOT_FOUND when there is none,
	// B_CANCELED when `cancel` became true meanwhile, another error (with
	// Line() saying why) when it is no sound file that can be read.
	status_t Read(const char* path, int32 buckets = kDefaultBuckets,
		const std::atomic<bool>* cancel = NULL);

	// One line: the file, its duration, channels, rate, format, peak in
	// dBFS and "clipped" when samples reached full scale; or why the file
	// could not be read.
	std::string Line() const;

	const std::string& Path() const { return fPath; }
	int64 Frames() const { return fFrames; }
	int32 Channels() const { return fChannels; }
	int32 SampleRate() const { return fSampleRate; }
	const std::string& FileFormat() const { return fFileFormat; }
	const std::string& SampleFormat() const { return fSampleFormat; }
	// The largest magnitude of any sample, 1.0 at full scale.
	double Peak() const { return fPeak; }
	bool Clipped() const { return fClipped; }

	int32 CountBuckets() const { return fBuckets; }
	// Bucket after bucket, in each the channels in order, each as its
	// minimum then its maximum: 2 * Channels() values a bucket.
	const std::vector<float>& Envelope() const { return fEnvelope; }

private:
	status_t Fail(status_t status, const std::string& reason);

	std::string fPath;
	std::string fError;
	int64 fFrames;
	int32 fChannels;
	int32 fSampleRate;
	std::string fFileFormat;
	std::string fSampleFormat;
	double fPeak;
	bool fClipped;
	int32 fBuckets;
	std::vector<float> fEnvelope;
};

#endif	// VO_SOUND_SUMMARY_H
