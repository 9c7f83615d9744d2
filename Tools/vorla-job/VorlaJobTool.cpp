// vorla-job: shows, builds the command line of, creates, edits and runs job
// files, with the same job classes as the shell.

#include <charconv>
#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>

#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <Node.h>
#include <Path.h>

#include "JobCommands.h"
#include "VoAbstractJob.h"
#include "VoCommandArguments.h"
#include "VoEngineProgram.h"
#include "VoEnvJob.h"
#include "VoJobClasses.h"
#include "VoStartFailure.h"

namespace vorla_job {

const char* const kUsage =
	"usage: vorla-job show FILE\n"
	"       vorla-job args FILE [--program PATH]\n"
	"       vorla-job new TYPE FILE\n"
	"       vorla-job set FILE CODE=VALUE|CODE ...\n"
	"       vorla-job run [--program PATH] FILE\n"
	"       vorla-job --help\n"
	"\n"
	"  show   the job's class, its filename and number slots in slot order,\n"
	"         its options word and the recorded window position and width\n"
	"  args   the job's argument vector, one element per line (for an\n"
	"         environment job its environment list); element 0 is PATH,\n"
	"         by default the engine the shell runs: the one chosen in its\n"
	"         File > Engine..., else vorla beside this program, else vorla\n"
	"         on the PATH\n"
	"  new    saves a new default job of TYPE to FILE, which must not exist;\n"
	"         TYPE is %s\n"
	"  set    edits the job by its controls' codes: orch=a.orc sets a file\n"
	"         name, tmpo=120 a number, tmpo= unsets it, vbxl=on and\n"
	"         vbxl=off switch, a bare code such as wave makes a choice;\n"
	"         the file is saved only when every assignment is good\n"
	"  run    runs the engine (PATH, or the one args names) for the\n"
	"         job as the shell does, prints its output and exits with its\n"
	"         status\n";

const int kFailure = 2;

// A one-line failure for the user; thrown to main, which prints it.
struct Failure {
	std::string	message;
};

// The length of the UTF-8 sequence at `text`, or 0 when it is none (a stray
// continuation byte, an overlong or surrogate form, a cut sequence).
size_t
utf8_sequence_length(const unsigned char* text)
{
	unsigned char lead = text[0];
	size_t length;
	unsigned char low = 0x80, high = 0xBF;
	if (lead >= 0xC2 && lead <= 0xDF)
		length = 2;
	else if (lead >= 0xE0 && lead <= 0xEF) {
		length = 3;
		if (lead == 0xE0)
			low = 0xA0;
		else if (lead == 0xED)
			high = 0x9F;
	} else if (lead >= 0xF0 && lead <= 0xF4) {
		length = 4;
		if (lead == 0xF0)
			low = 0x90;
		else if (lead == 0xF4)
			high = 0x8F;
	} else
		return 0;
	if (text[1] < low || text[1] > high)
		return 0;
	for (size_t i = 2; i < length; i++) {
		if (text[i] < 0x80 || text[i] > 0xBF)
			return 0;
	}
	return length;
}

// Text from a job file or the command line as one line that does nothing to
// a terminal: a hostile job must not forge lines or send the terminal
// commands (a title, a colour, a cursor move). Backslashes, control
// characters (also C1 ones, which some terminals obey) and bytes that are no
// UTF-8 are written as escapes; everything else is shown as it is.
std::string
escaped(const char* text)
{
	std::string out;
	const unsigned char* at = (const unsigned char*)text;
	while (*at != '\0') {
		const unsigned char c = *at;
		char escape[8];
		if (c == '\\') {
			out += "\\\\";
			at++;
		} else if (c == '\n') {
			out += "\\n";
			at++;
		} else if (c == '\r') {
			out += "\\r";
			at++;
		} else if (c == '\t') {
			out += "\\t";
			at++;
		} else if (c < 0x20 || c == 0x7F) {
			snprintf(escape, sizeof(escape), "\\x%02x", c);
			out += escape;
			at++;
		} else if (c < 0x80) {
			out += (char)c;
			at++;
		} else {
			size_t length = utf8_sequence_length(at);
			if (length == 0) {
				snprintf(escape, sizeof(escape), "\\x%02x", c);
				out += escape;
				at++;
			} else if (length == 2 && c == 0xC2 && at[1] < 0xA0) {
				snprintf(escape, sizeof(escape), "\\u%04x", at[1]);
				out += escape;
				at += 2;
			} else {
				out.append((const char*)at, length);
				at += length;
			}
		}
	}
	return out;
}

[[noreturn]] void
fail(const char* file, const std::string& reason)
{
	if (file != NULL)
		throw Failure{ escaped(file) + ": " + reason };
	throw Failure{ reason };
}

// Named files must have a name: an empty one would otherwise come back as a
// bare status from the first call that sees it.
void
check_file_name(const char* file)
{
	if (file[0] == '\0')
		fail(NULL, "the file name is empty");
}

std::string
errno_reason(int error)
{
	std::string reason = strerror(error);
	if (!reason.empty())
		reason[0] = (char)tolower((unsigned char)reason[0]);
	return reason;
}

std::string
status_reason(status_t status)
{
	return VorlaStartFailure::StatusText(status);
}

std::string
format_number(double value)
{
	char text[64];
	std::to_chars_result result = std::to_chars(text, text + sizeof(text),
		value);
	return std::string(text, result.ptr);
}

std::unique_ptr<VorlaAbstractJob>
read_job(const char* file)
{
	check_file_name(file);
	BEntry entry(file, true);
	status_t status = entry.InitCheck();
	if (status != B_OK)
		fail(file, status_reason(status));
	if (!entry.Exists())
		fail(file, status_reason(B_ENTRY_NOT_FOUND));
	if (entry.IsDirectory())
		fail(file, status_reason(B_IS_A_DIRECTORY));
	// Not opened otherwise: a FIFO would block the open.
	if (!entry.IsFile())
		fail(file, "not a regular file");

	BFile input(&entry, B_READ_ONLY);
	status = input.InitCheck();
	if (status != B_OK)
		fail(file, status_reason(status));
	BMessage archive;
	if (archive.Unflatten(&input) != B_OK)
		fail(file, "not a job file");
	VorlaAbstractJob* job = instantiate_job(&archive);
	if (job == NULL)
		fail(file, "not a job file");

	entry_ref ref;
	if (entry.GetRef(&ref) == B_OK)
		job->SetEntry(ref);
	return std::unique_ptr<VorlaAbstractJob>(job);
}

std::string
class_name(const VorlaAbstractJob& job)
{
	BMessage archive;
	const char* name = NULL;
	if (job.Archive(&archive, true) != B_OK
		|| archive.FindString(VorlaAbstractJob::kClassNameLabel, &name) != B_OK)
		return "(unknown)";
	return name;
}


// "synthesis, cv, hf, lp, pv or environment"
std::string
job_type_list()
{
	std::string list;
	for (size_t i = 0; i < kJobClassCount; i++) {
		if (i > 0)
			list += i + 1 < kJobClassCount ? ", " : " or ";
		list += kJobClasses[i].typeName;
	}
	return list;
}

// "filename 0 (Orchestra File):", or without the label for a slot that has
// none (one a damaged or future file added).
std::string
slot_heading(const char* kind, unsigned long index, const char* label)
{
	std::string heading = std::string(kind) + " " + std::to_string(index);
	if (label != NULL)
		heading += std::string(" (") + label + ")";
	return heading + ":";
}


const size_t kListingChunk = 64 * 1024;

int
show_job(const char* file)
{
	std::unique_ptr<VorlaAbstractJob> job = read_job(file);

	const std::string className = class_name(*job);
	const JobClassDescriptor* jobClass = find_job_class(className.c_str());

	// Written as it grows: a job of millions of slots would otherwise hold
	// its whole listing, many times the file's size, at once.
	std::string out;
	auto flush_listing = [&out](size_t above) {
		if (out.size() > above) {
			fwrite(out.data(), 1, out.size(), stdout);
			out.clear();
		}
	};
	out += "class: " + escaped(className.c_str()) + '\n';
	for (unsigned long i = 0; i < job->CountFilenames(); i++) {
		flush_listing(kListingChunk);
		const char* text = job->Filename(i);
		out += slot_heading("filename", i, jobClass != NULL
			? job_filename_slot_name(*jobClass, i) : NULL);
		if (text[0] != '\0') {
			out += ' ';
			out += escaped(text);
		}
		out += '\n';
	}
	for (unsigned long i = 0; i < job->CountNumbers(); i++) {
		flush_listing(kListingChunk);
		double value = job->Number(i);
		out += slot_heading("number", i, jobClass != NULL
			? job_number_slot_name(*jobClass, i) : NULL) + " "
			+ (value != value ? std::string("unset") : format_number(value))
			+ '\n';
	}
	char options[32];
	snprintf(options, sizeof(options), "options: 0x%08lx\n", job->Options());
	out += options;

	// Read here rather than through WindowPosition, which cannot tell a
	// recorded position from its default.
	BNode node(file);
	float position[2];
	if (node.InitCheck() == B_OK
		&& node.ReadAttr(VorlaAbstractJob::kWindowPositionAttribute,
			B_POINT_TYPE, 0, position, sizeof(position))
				== (ssize_t)sizeof(position)) {
		out += "window position: " + format_number(position[0]) + " "
			+ format_number(position[1]) + '\n';
	}
	float width;
	if (node.InitCheck() == B_OK
		&& node.ReadAttr(VorlaAbstractJob::kWindowWidthAttribute,
			B_FLOAT_TYPE, 0, &width, sizeof(width)) == (ssize_t)sizeof(width))
		out += "window width: " + format_number(width) + '\n';

	flush_listing(0);
	return 0;
}

std::string
default_program()
{
	BPath program;
	std::string reason;
	if (VorlaEngineProgram::Find(program, reason) != B_OK)
		fail(NULL, escaped(reason.c_str()));
	return program.Path();
}

int
list_arguments(const char* file, const char* program)
{
	std::unique_ptr<VorlaAbstractJob> job = read_job(file);
	std::string defaultProgram;
	// An environment job's list has no program to find.
	if (program == NULL
		&& dynamic_cast<VorlaEnvironmentJob*>(job.get()) == NULL) {
		defaultProgram = default_program();
		program = defaultProgram.c_str();
	}

	const VorlaCommandArguments vector(*job, program);
	std::string out;
	for (int32 i = 0; i < vector.Count(); i++) {
		out += escaped(vector[i]);
		out += '\n';
	}

	fwrite(out.data(), 1, out.size(), stdout);
	return 0;
}

int
new_job_file(const char* type, const char* file)
{
	const JobClassDescriptor* jobClass = find_job_type(type);
	if (jobClass == NULL)
		fail(file, "unknown job type '" + escaped(type) + "' ("
			+ job_type_list() + ")");
	std::unique_ptr<VorlaAbstractJob> job(jobClass->newJob(false));

	check_file_name(file);

	// A new job never replaces a file: that would lose whatever it held.
	// This check gives the plain answer; the rename below keeps a file that
	// appears in the meantime.
	BEntry existing(file, false);
	if (existing.InitCheck() == B_OK && existing.Exists())
		fail(file, status_reason(B_FILE_EXISTS));

	entry_ref ref;
	status_t status = get_ref_for_path(file, &ref);
	if (status != B_OK)
		fail(file, status_reason(status));

	// Saved first in a private directory beside the file, then renamed to
	// its name only while that is free.
	const std::string directory = ref.directory_path();
	std::string scratch = directory + "/.vorla-job-XXXXXX";
	if (mkdtemp(scratch.data()) == NULL)
		fail(file, errno_reason(errno));
	const std::string saved = scratch + "/" + ref.name;
	const std::string target = directory + "/" + ref.name;
	entry_ref savedRef;
	status = get_ref_for_path(saved.c_str(), &savedRef);
	if (status == B_OK)
		status = job->Save(&savedRef);
	if (status == B_OK) {
		BEntry entry(saved.c_str(), false);
		status = entry.InitCheck();
		if (status == B_OK)
			status = entry.Rename(target.c_str(), false);
	}
	unlink(saved.c_str());
	rmdir(scratch.c_str());
	if (status != B_OK)
		fail(file, status_reason(status));
	return 0;
}

int
run(int argc, char** argv)
{
	if (argc < 2)
		fail(NULL, "missing command (try vorla-job --help)");
	const char* command = argv[1];

	if (strcmp(command, "--help") == 0 || strcmp(command, "-h") == 0) {
		printf(kUsage, job_type_list().c_str());
		return 0;
	}

	if (strcmp(command, "show") == 0) {
		if (argc != 3)
			fail(NULL, "usage: vorla-job show FILE");
		return show_job(argv[2]);
	}

	if (strcmp(command, "args") == 0) {
		const char* file = NULL;
		const char* program = NULL;
		bool options = true;
		for (int i = 2; i < argc; i++) {
			const char* argument = argv[i];
			if (options && strcmp(argument, "--") == 0) {
				options = false;
			} else if (options && strcmp(argument, "--program") == 0) {
				if (i + 1 >= argc)
					fail(file, "--program needs a PATH");
				program = argv[++i];
			} else if (options && strncmp(argument, "--program=", 10) == 0) {
				program = argument + 10;
			} else if (options && argument[0] == '-' && argument[1] != '\0') {
				fail(file, "unknown option '" + escaped(argument) + "'");
			} else if (file == NULL) {
				file = argument;
			} else
				fail(file, "unexpected argument '" + escaped(argument) + "'");
		}
		if (file == NULL)
			fail(NULL, "usage: vorla-job args FILE [--program PATH]");
		return list_arguments(file, program);
	}

	if (strcmp(command, "new") == 0) {
		if (argc != 4)
			fail(argc > 3 ? argv[3] : NULL, "usage: vorla-job new TYPE FILE");
		return new_job_file(argv[2], argv[3]);
	}

	if (strcmp(command, "set") == 0)
		return set_job_controls(argc - 2, argv + 2);

	if (strcmp(command, "run") == 0)
		return run_job(argc - 2, argv + 2);

	fail(NULL, "unknown command '" + escaped(command)
		+ "' (try vorla-job --help)");
}

}	// namespace vorla_job


int
main(int argc, char** argv)
{
	register_job_classes();
	try {
		return vorla_job::run(argc, argv);
	} catch (const vorla_job::Failure& failure) {
		fprintf(stderr, "vorla-job: %s\n", failure.message.c_str());
		return vorla_job::kFailure;
	}
}
