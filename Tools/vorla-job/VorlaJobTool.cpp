// vorla-job: shows, builds the command line of, and creates job files,
// with the same job classes as the shell.

#include <charconv>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>

#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <Node.h>
#include <Path.h>

#include "VoAbstractJob.h"
#include "VoJobClasses.h"

namespace {

const char* const kUsage =
	"usage: vorla-job show FILE\n"
	"       vorla-job args FILE [--program PATH]\n"
	"       vorla-job new TYPE FILE\n"
	"       vorla-job --help\n"
	"\n"
	"  show   the job's class, its filename and number slots in slot order,\n"
	"         its options word and the recorded window position\n"
	"  args   the job's argument vector, one element per line (for an\n"
	"         environment job its environment list); element 0 is PATH,\n"
	"         by default the engine beside this program\n"
	"  new    saves a new default job of TYPE to FILE, which must not exist;\n"
	"         TYPE is %s\n";

const int kFailure = 2;

// A one-line failure for the user; thrown to main, which prints it.
struct Failure {
	std::string	message;
};

[[noreturn]] void
Fail(const char* file, const std::string& reason)
{
	if (file != NULL)
		throw Failure{ std::string(file) + ": " + reason };
	throw Failure{ reason };
}

std::string
Reason(status_t status)
{
	switch (status) {
		case B_ENTRY_NOT_FOUND:
		case B_FILE_NOT_FOUND:
			return "no such file or directory";
		case B_PERMISSION_DENIED:
		case B_NOT_ALLOWED:
			return "permission denied";
		case B_IS_A_DIRECTORY:
			return "is a directory";
		case B_NOT_A_DIRECTORY:
			return "a component of the path is not a directory";
		case B_NAME_TOO_LONG:
			return "name too long";
		case B_LINK_LIMIT:
			return "too many symbolic links";
		case B_DEVICE_FULL:
			return "no space left on device";
		case B_READ_ONLY_DEVICE:
			return "read-only file system";
		case B_FILE_EXISTS:
			return "file exists";
		case B_NO_MEMORY:
			return "out of memory";
		default:
		{
			char text[48];
			snprintf(text, sizeof(text), "error %#x", (unsigned)status);
			return text;
		}
	}
}

std::string
FormatNumber(double value)
{
	char text[64];
	std::to_chars_result result = std::to_chars(text, text + sizeof(text),
		value);
	return std::string(text, result.ptr);
}

std::unique_ptr<VorlaAbstractJob>
ReadJob(const char* file)
{
	BEntry entry(file, true);
	status_t status = entry.InitCheck();
	if (status != B_OK)
		Fail(file, Reason(status));
	if (!entry.Exists())
		Fail(file, Reason(B_ENTRY_NOT_FOUND));
	if (entry.IsDirectory())
		Fail(file, Reason(B_IS_A_DIRECTORY));
	// Not opened otherwise: a FIFO would block the open.
	if (!entry.IsFile())
		Fail(file, "not a regular file");

	BFile input(&entry, B_READ_ONLY);
	status = input.InitCheck();
	if (status != B_OK)
		Fail(file, Reason(status));
	BMessage archive;
	if (archive.Unflatten(&input) != B_OK)
		Fail(file, "not a job file");
	VorlaAbstractJob* job = instantiate_job(&archive);
	if (job == NULL)
		Fail(file, "not a job file");

	entry_ref ref;
	if (entry.GetRef(&ref) == B_OK)
		job->SetEntry(ref);
	return std::unique_ptr<VorlaAbstractJob>(job);
}

std::string
ClassName(const VorlaAbstractJob& job)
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


int
Show(const char* file)
{
	std::unique_ptr<VorlaAbstractJob> job = ReadJob(file);

	const std::string className = ClassName(*job);
	const JobClassDescriptor* jobClass = find_job_class(className.c_str());

	std::string out;
	out += "class: " + className + '\n';
	for (unsigned long i = 0; i < job->CountFilenames(); i++) {
		const char* text = job->Filename(i);
		out += slot_heading("filename", i, jobClass != NULL
			? job_filename_slot_name(*jobClass, i) : NULL);
		if (text[0] != '\0') {
			out += ' ';
			out += text;
		}
		out += '\n';
	}
	for (unsigned long i = 0; i < job->CountNumbers(); i++) {
		double value = job->Number(i);
		out += slot_heading("number", i, jobClass != NULL
			? job_number_slot_name(*jobClass, i) : NULL) + " "
			+ (value != value ? std::string("unset") : FormatNumber(value))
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
		&& node.ReadAttr("VoWindowPosition", B_POINT_TYPE, 0, position,
			sizeof(position)) == (ssize_t)sizeof(position)) {
		out += "window position: " + FormatNumber(position[0]) + " "
			+ FormatNumber(position[1]) + '\n';
	}

	fwrite(out.data(), 1, out.size(), stdout);
	return 0;
}

std::string
DefaultProgram()
{
	char path[4096];
	ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
	if (length <= 0)
		return "vorla";
	path[length] = '\0';
	char* slash = strrchr(path, '/');
	if (slash == NULL)
		return "vorla";
	slash[1] = '\0';
	return std::string(path) + "vorla";
}

int
Args(const char* file, const char* program)
{
	std::unique_ptr<VorlaAbstractJob> job = ReadJob(file);
	std::string defaultProgram;
	if (program == NULL) {
		defaultProgram = DefaultProgram();
		program = defaultProgram.c_str();
	}

	long count = 0;
	char** vector = job->CopyCommandArguments(program, count);
	std::string out;
	for (long i = 0; vector[i] != NULL; i++) {
		out += vector[i];
		out += '\n';
	}
	if (vector[0] != NULL)
		delete[] vector[0];
	delete[] vector;

	fwrite(out.data(), 1, out.size(), stdout);
	return 0;
}

int
New(const char* type, const char* file)
{
	const JobClassDescriptor* jobClass = find_job_type(type);
	if (jobClass == NULL)
		Fail(file, std::string("unknown job type '") + type + "' ("
			+ job_type_list() + ")");
	std::unique_ptr<VorlaAbstractJob> job(jobClass->newJob(false));

	// A new job never replaces a file: that would lose whatever it held.
	BEntry existing(file, false);
	if (existing.InitCheck() == B_OK && existing.Exists())
		Fail(file, Reason(B_FILE_EXISTS));

	entry_ref ref;
	status_t status = get_ref_for_path(file, &ref);
	if (status != B_OK)
		Fail(file, Reason(status));
	status = job->Save(&ref);
	if (status != B_OK)
		Fail(file, Reason(status));
	return 0;
}

int
Run(int argc, char** argv)
{
	if (argc < 2)
		Fail(NULL, "missing command (try vorla-job --help)");
	const char* command = argv[1];

	if (strcmp(command, "--help") == 0 || strcmp(command, "-h") == 0) {
		printf(kUsage, job_type_list().c_str());
		return 0;
	}

	if (strcmp(command, "show") == 0) {
		if (argc != 3)
			Fail(NULL, "usage: vorla-job show FILE");
		return Show(argv[2]);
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
					Fail(file, "--program needs a PATH");
				program = argv[++i];
			} else if (options && strncmp(argument, "--program=", 10) == 0) {
				program = argument + 10;
			} else if (options && argument[0] == '-' && argument[1] != '\0') {
				Fail(file, std::string("unknown option '") + argument + "'");
			} else if (file == NULL) {
				file = argument;
			} else
				Fail(file, std::string("unexpected argument '") + argument + "'");
		}
		if (file == NULL)
			Fail(NULL, "usage: vorla-job args FILE [--program PATH]");
		return Args(file, program);
	}

	if (strcmp(command, "new") == 0) {
		if (argc != 4)
			Fail(argc > 3 ? argv[3] : NULL, "usage: vorla-job new TYPE FILE");
		return New(argv[2], argv[3]);
	}

	Fail(NULL, std::string("unknown command '") + command
		+ "' (try vorla-job --help)");
}

}	// namespace


int
main(int argc, char** argv)
{
	register_job_classes();
	try {
		return Run(argc, argv);
	} catch (const Failure& failure) {
		fprintf(stderr, "vorla-job: %s\n", failure.message.c_str());
		return kFailure;
	}
}
