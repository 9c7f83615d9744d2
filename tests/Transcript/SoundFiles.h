#ifndef VORLA_TESTS_SOUND_FILES_H
#define VORLA_TESTS_SOUND_FILES_H

// Sound files written by the tests with libsndfile, and a second, plain
// reading of them by libsndfile to check the shell's summary against.

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sndfile.h>

namespace sound_files {

// A directory of the test's own, removed with all it holds.
class SoundDirectory {
public:
	SoundDirectory()
	{
		const char* base = getenv("TMPDIR");
		std::string pattern = std::string(base != NULL && *base != '\0'
			? base : "/tmp") + "/vorla-sound-XXXXXX";
		std::vector<char> buffer(pattern.begin(), pattern.end());
		buffer.push_back('\0');
		if (mkdtemp(buffer.data()) == NULL)
			throw std::runtime_error("mkdtemp");
		fPath = buffer.data();
	}
	~SoundDirectory()
	{
		std::error_code ignored;
		std::filesystem::remove_all(fPath, ignored);
	}

	const std::string& Path() const { return fPath; }
	std::string Path(const std::string& leaf) const
		{ return fPath + "/" + leaf; }

private:
	std::string fPath;
};

// The value of `channel` at `frame`, as written.
typedef std::function<double(long frame, int channel)> Signal;

inline Signal
Sine(double amplitude, double cycles = 3.5, long frames = 1000)
{
	return [=](long frame, int channel) {
		return amplitude * sin(2 * M_PI * cycles * frame / frames
			+ channel * 0.7);
	};
}

// Writes `frames` frames of `signal`; the format as libsndfile names it.
inline void
WriteSound(const std::string& path, int format, int channels, int rate,
	long frames, const Signal& signal)
{
	SF_INFO info;
	memset(&info, 0, sizeof(info));
	info.channels = channels;
	info.samplerate = rate;
	info.format = format;
	SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
	if (file == NULL)
		throw std::runtime_error("cannot write " + path + ": "
			+ sf_strerror(NULL));
	// Values beyond full scale are written as they are to a float file,
	// and at full scale to an integer one.
	sf_command(file, SFC_SET_CLIPPING, NULL, SF_TRUE);
	std::vector<double> samples((size_t)frames * channels);
	for (long f = 0; f < frames; f++) {
		for (int c = 0; c < channels; c++)
			samples[(size_t)f * channels + c] = signal(f, c);
	}
	sf_writef_double(file, samples.data(), frames);
	sf_close(file);
}

// What libsndfile reads back: every sample, normalised as floats.
struct Samples {
	int channels = 0;
	int rate = 0;
	long frames = 0;
	int format = 0;
	std::vector<float> values;

	float At(long frame, int channel) const
		{ return values[(size_t)frame * channels + channel]; }
	double Peak() const
	{
		double peak = 0;
		for (float value : values)
			peak = std::max(peak, (double)fabsf(value));
		return peak;
	}
};

inline Samples
ReadSamples(const std::string& path)
{
	Samples samples;
	SF_INFO info;
	memset(&info, 0, sizeof(info));
	SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
	if (file == NULL)
		throw std::runtime_error("cannot read " + path);
	samples.channels = info.channels;
	samples.rate = info.samplerate;
	samples.frames = (long)info.frames;
	samples.format = info.format;
	samples.values.resize((size_t)info.frames * info.channels);
	// A frame at a time, unlike the summary's large blocks.
	for (long f = 0; f < samples.frames; f++) {
		if (sf_readf_float(file, &samples.values[(size_t)f * info.channels],
				1) != 1)
			break;
	}
	sf_close(file);
	return samples;
}

}	// namespace sound_files

#endif	// VORLA_TESTS_SOUND_FILES_H
