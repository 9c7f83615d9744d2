// What opening, saving and starting a job costs: the flattened archive both
// ways and the command line the engine gets.

#include <benchmark/benchmark.h>

#include <DataIO.h>
#include <Message.h>

#include "VoJobClasses.h"
#include "VoLPJob.h"
#include "VoSynthJob.h"

namespace {

// Both synthesis archive benchmarks and the command line one start from this job, so their times
// refer to the same contents.
VorlaSynthesisJob
FilledSynthesisJob()
{
	VorlaSynthesisJob job(false);
	const char* const files[] = { "/home/me/music/a.orc", "/home/me/music/a.sco",
		"x.ext", "in.aif", "lines.txt", "in.mid", "out.aif", "a.log", "synth" };
	for (int32 i = 0; i < 9; i++)
		job.SetFilename(i, files[i]);
	// Gives the slots distinct values, 44100 up to 44104.
	for (int32 i = 0; i < 5; i++)
		job.SetNumber(i, 44100 + i);
	// Sets the low 21 bits, 0 through 20.
	job.SetOptions(0x1FFFFF);
	return job;
}

void
ArchiveAndFlatten(benchmark::State& state)
{
	VorlaSynthesisJob job = FilledSynthesisJob();
	for (auto _ : state) {
		// Built anew each pass so that fields and bytes don't pile up; their setup and teardown
		// are therefore timed too.
		BMessage archive;
		job.Archive(&archive, true);
		BMallocIO stream;
		archive.Flatten(&stream);
		benchmark::DoNotOptimize(stream.Buffer());
	}
}
BENCHMARK(ArchiveAndFlatten);

void
UnflattenAndInstantiate(benchmark::State& state)
{
	// Registration comes before the first instantiate_job() and stays outside the timed loop.
	register_job_classes();
	VorlaSynthesisJob job = FilledSynthesisJob();
	BMessage archive;
	job.Archive(&archive, true);
	BMallocIO stream;
	archive.Flatten(&stream);
	// Points into the stream's own buffer, so the stream must outlive the loop and stay unwritten.
	const char* bytes = static_cast<const char*>(stream.Buffer());
	const ssize_t size = stream.BufferLength();
	for (auto _ : state) {
		BMessage message;
		message.Unflatten(bytes, size);
		VorlaAbstractJob* rebuilt = instantiate_job(&message);
		benchmark::DoNotOptimize(rebuilt);
		// The caller owns the rebuilt job; freeing it is part of the measured time.
		delete rebuilt;
	}
	state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(UnflattenAndInstantiate);

// Frees the argument text as one block starting at vector[0], then the pointer array; vector[0]
// has to be read before the array goes.
void
ReleaseArguments(char** vector)
{
	if (vector[0] != NULL)
		delete[] vector[0];
	delete[] vector;
}

void
SynthesisCommandLine(benchmark::State& state)
{
	VorlaSynthesisJob job = FilledSynthesisJob();
	for (auto _ : state) {
		long count = 0;
		char** vector = job.CopyCommandArguments("/usr/bin/vorla", count);
		benchmark::DoNotOptimize(vector);
		ReleaseArguments(vector);
	}
}
BENCHMARK(SynthesisCommandLine);

void
AnalysisCommandLine(benchmark::State& state)
{
	VorlaLPAnalysisJob job(false, 4, 8);
	job.SetFilename(0, "in.aif");
	job.SetFilename(1, "out.lpc");
	// Stores 0, 100, 200 and so on up to 700.
	for (int32 i = 0; i < 8; i++)
		job.SetNumber(i, 100 * i);
	for (auto _ : state) {
		long count = 0;
		char** vector = job.CopyCommandArguments("/usr/bin/vorla", count);
		benchmark::DoNotOptimize(vector);
		ReleaseArguments(vector);
	}
}
BENCHMARK(AnalysisCommandLine);

}	// namespace
