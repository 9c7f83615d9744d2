#include <Roster.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gio/gio.h>
#include <glib.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <Application.h>
#include <LinkPolicy.h>
#include <Message.h>
#include <Path.h>

#include "RosterPrivate.h"

using namespace BPrivate;

namespace {

// Larger lists are left alone rather than rewritten from a partial read,
// and the list is never written larger than this. A list that would grow
// past it is cut to a quarter below, so that it is not cut at every open.
const size_t kMaxListSize = kMaxRecentListSize;
const size_t kTrimmedListSize = kMaxListSize / 4 * 3;

// Held from load to save when adding, so that two threads cannot start from the same list and lose
// one of the two additions.
std::mutex sListMutex;

std::vector<std::string> applications_of(GBookmarkFile* list,
	const char* uri);
gint64 last_used(GBookmarkFile* list, const char* uri);


struct bookmark_file_deleter {
	void operator()(GBookmarkFile* file) const { g_bookmark_file_free(file); }
};
typedef std::unique_ptr<GBookmarkFile, bookmark_file_deleter> bookmark_file;


// The list at `path` (an empty one when there is none yet), or NULL when it
// is not a list we can rewrite without losing anything.
bookmark_file
load_list(const std::string& path)
{
	bookmark_file list(g_bookmark_file_new());
	std::string text;
	// Only a missing file starts a new list. An unreadable one yields NULL, which makes the caller
	// stop before it would save over it. An empty file skips the parser and counts as an empty
	// list.
	switch (read_regular_file(path, kMaxListSize, &text)) {
		case kFileMissing:
			return list;
		case kFileUnreadable:
			return NULL;
		case kFileRead:
			break;
	}
	if (!text.empty() && !g_bookmark_file_load_from_data(list.get(),
			text.data(), text.size(), NULL))
		return NULL;
	return list;
}


// The file that holds the list: the list's own path, or the file a link of
// the user's in its place leads to (which need not exist yet). A link of
// someone else's is neither read nor written, and said so once.
bool
list_file(std::string* file)
{
	std::string path = BPrivate::recent_documents_path();
	if (path.empty())
		return false;
	BPath target;
	if (follow_own_link(path.c_str(), &target) != B_LINK_REFUSED) {
		*file = target.Path();
		return true;
	}
	static std::once_flag sReported;
	std::call_once(sReported, [&path] {
		fprintf(stderr, "The recent documents list %s is a link of another "
			"user's, or leads to another user's file: it is neither read "
			"nor written\n", path.c_str());
	});
	return false;
}


std::string
list_data(GBookmarkFile* list)
{
	gsize length = 0;
	gchar* data = g_bookmark_file_to_data(list, &length, NULL);
	std::string text;
	if (data != NULL)
		text.assign(data, length);
	g_free(data);
	return text;
}


// The documents only `appSig` has opened, the least recently used first.
std::vector<std::string>
own_documents(GBookmarkFile* list, const char* appSig)
{
	std::vector<std::pair<gint64, std::string>> own;
	gsize count = 0;
	gchar** uris = g_bookmark_file_get_uris(list, &count);
	for (gsize i = 0; i < count; i++) {
		std::vector<std::string> names = applications_of(list, uris[i]);
		if (names.size() == 1 && strcasecmp(names[0].c_str(), appSig) == 0)
			own.push_back({last_used(list, uris[i]), uris[i]});
	}
	g_strfreev(uris);
	std::stable_sort(own.begin(), own.end(),
		[](const auto& a, const auto& b) { return a.first < b.first; });
	std::vector<std::string> oldestFirst;
	for (const auto& entry : own)
		oldestFirst.push_back(entry.second);
	return oldestFirst;
}


// Where each bookmark of a list as GLib writes it stands in the text, its
// whole lines, by the href it carries (escaped as in the text).
std::map<std::string, std::pair<size_t, size_t>>
bookmark_spans(const std::string& text)
{
	std::map<std::string, std::pair<size_t, size_t>> spans;
	static const std::string kStart = "<bookmark href=\"";
	static const std::string kEnd = "</bookmark>";
	for (size_t at = text.find(kStart); at != std::string::npos;
			at = text.find(kStart, at + 1)) {
		size_t quote = text.find('"', at + kStart.size());
		size_t end = text.find(kEnd, at);
		if (quote == std::string::npos || end == std::string::npos)
			break;
		size_t lineStart = text.rfind('\n', at);
		lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
		size_t lineEnd = text.find('\n', end);
		lineEnd = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
		spans[text.substr(at + kStart.size(), quote - at - kStart.size())]
			= {lineStart, lineEnd};
	}
	return spans;
}


std::string
escaped(const std::string& text)
{
	gchar* markup = g_markup_escape_text(text.c_str(), -1);
	std::string result = markup;
	g_free(markup);
	return result;
}


// The text without the oldest of `own` that must go for it to be well
// under the limit. Cut as text: GLib takes one item out of a list of many
// in time that grows with the list.
std::string
trimmed_text(const std::string& text, const std::vector<std::string>& own)
{
	std::map<std::string, std::pair<size_t, size_t>> spans
		= bookmark_spans(text);
	std::vector<std::pair<size_t, size_t>> cut;
	size_t size = text.size();
	for (size_t i = 0; i < own.size() && size > kTrimmedListSize; i++) {
		auto found = spans.find(escaped(own[i]));
		if (found == spans.end())
			continue;
		cut.push_back(found->second);
		size -= found->second.second - found->second.first;
	}
	std::sort(cut.begin(), cut.end());
	std::string result;
	result.reserve(size);
	size_t from = 0;
	for (const auto& span : cut) {
		result.append(text, from, span.first - from);
		from = span.second;
	}
	result.append(text, from, std::string::npos);
	return result;
}


// The list as it will be written: when it would be too large to be read
// back, the oldest of our own documents go (others' are kept) until it is
// well under the limit; empty when even that is not enough, or when what
// would be written could not be read again.
std::string
fitted_list_data(GBookmarkFile* list, const char* appSig)
{
	std::string text = list_data(list);
	if (text.empty() || text.size() <= kMaxListSize)
		return text;
	text = trimmed_text(text, own_documents(list, appSig));
	bookmark_file check(g_bookmark_file_new());
	if (text.size() > kMaxListSize || !g_bookmark_file_load_from_data(
			check.get(), text.data(), text.size(), NULL))
		return std::string();
	return text;
}


// Replaces the list's file whole (a synced temporary file renamed over it),
// readable by the user only like the desktop's own.
bool
save_list(const std::string& file, GBookmarkFile* list, const char* appSig)
{
	std::string directory = file.substr(0, file.rfind('/'));
	if (!directory.empty() && g_mkdir_with_parents(directory.c_str(), 0700)
			!= 0)
		return false;
	std::string data = fitted_list_data(list, appSig);
	if (data.empty())
		return false;
	return g_file_set_contents_full(file.c_str(), data.data(), data.size(),
		(GFileSetContentsFlags)(G_FILE_SET_CONTENTS_CONSISTENT
			| G_FILE_SET_CONTENTS_DURABLE), 0600, NULL);
}


// The URI under which the list names `path`: other writers escape fewer
// characters than we do, or in lower case.
std::string
listed_uri(GBookmarkFile* list, const std::string& path)
{
	gsize count = 0;
	gchar** uris = g_bookmark_file_get_uris(list, &count);
	std::string found;
	for (gsize i = 0; i < count && found.empty(); i++) {
		if (path_from_file_uri(uris[i]) == path)
			found = uris[i];
	}
	g_strfreev(uris);
	return found;
}


std::vector<std::string>
applications_of(GBookmarkFile* list, const char* uri)
{
	std::vector<std::string> names;
	// The zero matters: for a URI that is not in the list GLib returns NULL, and the loop must
	// then not run.
	gsize count = 0;
	gchar** applications = g_bookmark_file_get_applications(list, uri, &count,
		NULL);
	for (gsize i = 0; i < count; i++)
		names.push_back(applications[i]);
	g_strfreev(applications);
	return names;
}


// When the document was last added, changed or opened by anyone, in
// microseconds.
gint64
last_used(GBookmarkFile* list, const char* uri)
{
	gint64 latest = 0;
	// Seconds are scaled before the fraction is added: 10 s and 250 µs give 10000250. Missing
	// dates are passed over, so an entry without any date yields 0 and sorts last.
	auto consider = [&latest](GDateTime* time) {
		if (time != NULL)
			latest = std::max(latest, g_date_time_to_unix(time) * 1000000
				+ g_date_time_get_microsecond(time));
	};
	consider(g_bookmark_file_get_added_date_time(list, uri, NULL));
	consider(g_bookmark_file_get_modified_date_time(list, uri, NULL));
	consider(g_bookmark_file_get_visited_date_time(list, uri, NULL));
	for (const std::string& name : applications_of(list, uri)) {
		GDateTime* stamp = NULL;
		if (g_bookmark_file_get_application_info(list, uri, name.c_str(), NULL,
				NULL, &stamp, NULL))
			consider(stamp);
	}
	return latest;
}


std::string
mime_type_of(GBookmarkFile* list, const char* uri)
{
	std::string type;
	if (gchar* found = g_bookmark_file_get_mime_type(list, uri, NULL)) {
		type = found;
		g_free(found);
	}
	return type;
}


std::string
own_exec()
{
	char exe[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
	if (length <= 0)
		return std::string();
	// The desktop splits the command line as a shell would.
	gchar* quoted = g_shell_quote(std::string(exe, length).c_str());
	// The quoting keeps a path with spaces one word: /opt/my app becomes '/opt/my app' %u.
	std::string exec = std::string(quoted) + " %u";
	g_free(quoted);
	return exec;
}


std::string
document_type(const char* path)
{
	char buffer[256];
	ssize_t length = getxattr(path, "user.mime_type", buffer,
		sizeof(buffer) - 1);
	if (length > 0) {
		buffer[length] = '\0';
		return buffer;
	}
	// A file without a recorded type is known by its name, as the desktop
	// knows it.
	gboolean uncertain = FALSE;
	gchar* guessed = g_content_type_guess(path, NULL, 0, &uncertain);
	gchar* type = guessed != NULL ? g_content_type_get_mime_type(guessed)
		: NULL;
	std::string result = type != NULL && !uncertain ? type
		: "application/octet-stream";
	g_free(type);
	g_free(guessed);
	return result;
}


bool
type_matches(const std::string& type, const char* wanted)
{
	if (wanted == NULL)
		return true;
	if (strcasecmp(type.c_str(), wanted) == 0)
		return true;
	// A supertype ("text") matches each of its types.
	size_t length = strlen(wanted);
	// "text" matches "text/plain" because the character at index 4 is the slash; "tex" does not,
	// as index 3 holds a "t". The size test comes first so that this index lies inside the type.
	return strchr(wanted, '/') == NULL && type.size() > length
		&& strncasecmp(type.c_str(), wanted, length) == 0
		&& type[length] == '/';
}

}	// namespace


namespace BPrivate {

std::string
recent_documents_path()
{
	// Relative values are ignored. With neither variable usable the result is empty, and callers
	// take that as having no list.
	const char* dataHome = getenv("XDG_DATA_HOME");
	if (dataHome != NULL && dataHome[0] == '/')
		return std::string(dataHome) + "/recently-used.xbel";
	const char* home = getenv("HOME");
	if (home != NULL && home[0] == '/')
		return std::string(home) + "/.local/share/recently-used.xbel";
	return std::string();
}


std::string
file_uri(const char* path)
{
	static const char kHex[] = "0123456789ABCDEF";
	std::string uri = "file://";
	// Works on unsigned bytes, which isalnum() and the shift by four require. A space, 0x20,
	// becomes %20.
	for (const unsigned char* c = (const unsigned char*)path; *c != 0; c++) {
		if (isalnum(*c) || strchr("/-._~", *c) != NULL)
			uri += (char)*c;
		else {
			uri += '%';
			uri += kHex[*c >> 4];
			uri += kHex[*c & 15];
		}
	}
	return uri;
}


std::string
path_from_file_uri(const std::string& uri)
{
	const std::string prefix = "file://";
	if (uri.compare(0, prefix.size(), prefix) != 0)
		return std::string();
	std::string rest = uri.substr(prefix.size());
	// Only local files: file:///path or file://localhost/path.
	if (rest.compare(0, 10, "localhost/") == 0)
		rest = rest.substr(9);
	if (rest.empty() || rest[0] != '/')
		return std::string();
	std::string path;
	for (size_t i = 0; i < rest.size(); i++) {
		// A percent sign without two hex digits after it is kept as it stands, so "100%" survives
		// unchanged.
		if (rest[i] == '%' && i + 2 < rest.size() + 0
			&& isxdigit((unsigned char)rest[i + 1])
			&& isxdigit((unsigned char)rest[i + 2])) {
			char hex[3] = {rest[i + 1], rest[i + 2], 0};
			char c = (char)strtol(hex, NULL, 16);
			// An encoded zero byte would cut the path short in C calls, so the whole URI is
			// refused.
			if (c == '\0')
				return std::string();
			path += c;
			i += 2;
		} else
			path += rest[i];
	}
	return path;
}


}	// namespace BPrivate


void
BRoster::AddToRecentDocuments(const entry_ref* document,
	const char* appSig) const
{
	if (document == NULL || document->name == NULL
		|| document->directory_path() == NULL)
		return;
	app_info info;
	if (appSig == NULL) {
		if (be_app == NULL || be_app->GetAppInfo(&info) != B_OK)
			return;
		appSig = info.signature;
	}
	std::string listFile;
	if (!list_file(&listFile))
		return;

	std::string path = std::string(document->directory_path()) + "/"
		+ document->name;
	char resolved[PATH_MAX];
	if (realpath(path.c_str(), resolved) != NULL)
		path = resolved;

	std::lock_guard<std::mutex> lock(sListMutex);
	bookmark_file list = load_list(listFile);
	if (!list)
		return;
	std::string uri = listed_uri(list.get(), path);
	if (uri.empty())
		uri = file_uri(path.c_str());
	// The type as the file has it now: a document recorded before it was
	// written, or written again as another type, is listed as it is.
	g_bookmark_file_set_mime_type(list.get(), uri.c_str(),
		document_type(path.c_str()).c_str());
	// Signatures do not tell case apart: an entry of ours in other case is
	// the one counted up.
	std::string name = appSig;
	for (const std::string& listed : applications_of(list.get(), uri.c_str())) {
		if (strcasecmp(listed.c_str(), appSig) == 0)
			name = listed;
	}
	std::string exec = own_exec();
	g_bookmark_file_add_application(list.get(), uri.c_str(), name.c_str(),
		exec.empty() ? NULL : exec.c_str());
	GDateTime* now = g_date_time_new_now_utc();
	g_bookmark_file_set_visited_date_time(list.get(), uri.c_str(), now);
	g_date_time_unref(now);
	save_list(listFile, list.get(), appSig);
}


void
BRoster::GetRecentDocuments(BMessage* refList, int32 maxCount,
	const char* ofType, const char* openedByAppSig) const
{
	// A NULL type must become a NULL array, which means no filter.
	const char* types[1] = {ofType};
	GetRecentDocuments(refList, maxCount, ofType != NULL ? types : NULL,
		ofType != NULL ? 1 : 0, openedByAppSig);
}


void
BRoster::GetRecentDocuments(BMessage* refList, int32 maxCount,
	const char* fileTypes[], int32 fileTypesCount,
	const char* openedByAppSig) const
{
	if (refList == NULL || maxCount <= 0)
		return;
	std::string listFile;
	if (!list_file(&listFile))
		return;

	struct recent {
		std::string		path;
		gint64			stamp;
	};
	std::vector<recent> documents;
	{
		std::lock_guard<std::mutex> lock(sListMutex);
		bookmark_file list = load_list(listFile);
		if (!list)
			return;
		gsize count = 0;
		gchar** uris = g_bookmark_file_get_uris(list.get(), &count);
		for (gsize i = 0; i < count; i++) {
			const char* uri = uris[i];
			std::string path = path_from_file_uri(uri);
			if (path.empty())
				continue;
			if (fileTypes != NULL && fileTypesCount > 0) {
				std::string type = mime_type_of(list.get(), uri);
				bool matches = false;
				for (int32 t = 0; t < fileTypesCount && !matches; t++)
					matches = type_matches(type, fileTypes[t]);
				if (!matches)
					continue;
			}
			if (openedByAppSig != NULL) {
				bool opened = false;
				for (const std::string& app : applications_of(list.get(), uri))
					opened = opened
						|| strcasecmp(app.c_str(), openedByAppSig) == 0;
				if (!opened)
					continue;
			}
			documents.push_back({path, last_used(list.get(), uri)});
		}
		g_strfreev(uris);
	}
	// Of two used at the same moment, the one listed later came later.
	std::reverse(documents.begin(), documents.end());
	std::stable_sort(documents.begin(), documents.end(),
		[](const recent& a, const recent& b) { return a.stamp > b.stamp; });

	int32 added = 0;
	for (const recent& document : documents) {
		if (added >= maxCount)
			break;
		struct stat st;
		if (stat(document.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
			continue;
		entry_ref ref;
		if (get_ref_for_path(document.path.c_str(), &ref) != B_OK)
			continue;
		refList->AddRef("refs", &ref);
		added++;
	}
}
