#include <Roster.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include <Application.h>
#include <Message.h>

#include "RosterPrivate.h"

using namespace BPrivate;

namespace {

// Larger lists are left alone rather than rewritten from a partial read.
const size_t kMaxListSize = 16 * 1024 * 1024;

std::mutex sListMutex;

const char* const kHeader =
	"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
	"<xbel version=\"1.0\"\n"
	"      xmlns:bookmark=\"http://www.freedesktop.org/standards/"
		"desktop-bookmarks\"\n"
	"      xmlns:mime=\"http://www.freedesktop.org/standards/"
		"shared-mime-info\"\n"
	">\n";
const char* const kFooter = "</xbel>\n";


struct Bookmark {
	std::string		text;		// the element as found, or as we made it
	std::string		href;
	std::string		mimeType;
	std::vector<std::string> applications;
	double			stamp = 0;
};


std::string
xml_unescape(const std::string& text)
{
	static const struct { const char* entity; char c; } kEntities[] = {
		{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'},
		{"&apos;", '\''}
	};
	std::string result;
	for (size_t i = 0; i < text.size(); i++) {
		bool replaced = false;
		if (text[i] == '&') {
			for (const auto& e : kEntities) {
				size_t length = strlen(e.entity);
				if (text.compare(i, length, e.entity) == 0) {
					result += e.c;
					i += length - 1;
					replaced = true;
					break;
				}
			}
		}
		if (!replaced)
			result += text[i];
	}
	return result;
}


// The value of attribute `name` in the tag that starts at `tagStart`.
std::string
attribute(const std::string& text, size_t tagStart, const char* name)
{
	size_t tagEnd = text.find('>', tagStart);
	if (tagEnd == std::string::npos)
		return std::string();
	std::string key = std::string(" ") + name + "=";
	for (size_t at = text.find(key, tagStart);
			at != std::string::npos && at < tagEnd;
			at = text.find(key, at + 1)) {
		size_t quote = at + key.size();
		if (quote >= tagEnd || (text[quote] != '"' && text[quote] != '\''))
			continue;
		size_t close = text.find(text[quote], quote + 1);
		if (close == std::string::npos || close > tagEnd)
			return std::string();
		return xml_unescape(text.substr(quote + 1, close - quote - 1));
	}
	return std::string();
}


double
parse_stamp(const std::string& value)
{
	struct tm tm = {};
	int fractionStart = 0;
	if (sscanf(value.c_str(), "%d-%d-%dT%d:%d:%d%n", &tm.tm_year, &tm.tm_mon,
			&tm.tm_mday, &tm.tm_hour, &tm.tm_min, &tm.tm_sec,
			&fractionStart) < 6)
		return 0;
	tm.tm_year -= 1900;
	tm.tm_mon -= 1;
	double stamp = (double)timegm(&tm);
	if (value[fractionStart] == '.')
		stamp += atof(("0" + value.substr(fractionStart)).c_str());
	return stamp;
}


std::string
format_stamp(const struct timeval& now)
{
	struct tm tm;
	gmtime_r(&now.tv_sec, &tm);
	char buffer[64];
	snprintf(buffer, sizeof(buffer), "%04d-%02d-%02dT%02d:%02d:%02d.%06ldZ",
		tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
		tm.tm_sec, (long)now.tv_usec);
	return buffer;
}


Bookmark
parse_bookmark(const std::string& text)
{
	Bookmark bookmark;
	bookmark.text = text;
	bookmark.href = attribute(text, 0, "href");
	bookmark.stamp = std::max({parse_stamp(attribute(text, 0, "added")),
		parse_stamp(attribute(text, 0, "modified")),
		parse_stamp(attribute(text, 0, "visited"))});
	size_t mime = text.find("<mime:mime-type");
	if (mime != std::string::npos)
		bookmark.mimeType = attribute(text, mime, "type");
	for (size_t at = text.find("<bookmark:application ");
			at != std::string::npos;
			at = text.find("<bookmark:application ", at + 1)) {
		bookmark.applications.push_back(attribute(text, at, "name"));
		double modified = parse_stamp(attribute(text, at, "modified"));
		bookmark.stamp = std::max(bookmark.stamp, modified);
	}
	return bookmark;
}


// Splits the list into its bookmarks; false when it is not one we can
// rewrite without losing anything.
bool
parse_list(const std::string& text, std::string* head,
	std::vector<Bookmark>* bookmarks, std::string* tail)
{
	bookmarks->clear();
	if (text.empty()) {
		*head = kHeader;
		*tail = kFooter;
		return true;
	}
	size_t root = text.find("<xbel");
	size_t rootEnd = root == std::string::npos ? root : text.find('>', root);
	size_t close = text.rfind("</xbel>");
	if (rootEnd == std::string::npos || close == std::string::npos
		|| close < rootEnd)
		return false;

	size_t position = rootEnd + 1;
	*head = text.substr(0, position);
	std::string between;
	while (true) {
		size_t start = text.find("<bookmark ", position);
		if (start == std::string::npos || start > close)
			break;
		size_t openEnd = text.find('>', start);
		if (openEnd == std::string::npos)
			return false;
		size_t end;
		if (text[openEnd - 1] == '/')
			end = openEnd + 1;
		else {
			end = text.find("</bookmark>", openEnd);
			if (end == std::string::npos)
				return false;
			end += strlen("</bookmark>");
		}
		between = text.substr(position, start - position);
		// Keep whatever else stands between bookmarks with the one after it.
		Bookmark bookmark = parse_bookmark(text.substr(start, end - start));
		bookmark.text = between + bookmark.text;
		bookmarks->push_back(bookmark);
		position = end;
	}
	*tail = text.substr(position);
	return true;
}


std::string
application_element(const char* signature, const std::string& stamp,
	int count)
{
	char exe[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
	std::string exec = length > 0 ? std::string(exe, length) : "";
	exec = "'" + exec + " %u'";
	return "          <bookmark:application name=\"" + xml_escape(signature)
		+ "\" exec=\"" + xml_escape(exec) + "\" modified=\"" + stamp
		+ "\" count=\"" + std::to_string(count) + "\"/>\n";
}


std::string
make_bookmark(const std::string& href, const std::string& mimeType,
	const char* signature, const std::string& stamp)
{
	return "  <bookmark href=\"" + xml_escape(href) + "\" added=\"" + stamp
		+ "\" modified=\"" + stamp + "\" visited=\"" + stamp + "\">\n"
		"    <info>\n"
		"      <metadata owner=\"http://freedesktop.org\">\n"
		"        <mime:mime-type type=\"" + xml_escape(mimeType) + "\"/>\n"
		"        <bookmark:applications>\n"
		+ application_element(signature, stamp, 1)
		+ "        </bookmark:applications>\n"
		"      </metadata>\n"
		"    </info>\n"
		"  </bookmark>\n";
}


void
set_attribute(std::string* text, size_t tagStart, const char* name,
	const std::string& value)
{
	size_t tagEnd = text->find('>', tagStart);
	// Either quote: a second attribute of the same name would leave the
	// list unreadable to the desktop.
	std::string key = std::string(" ") + name + "=";
	for (size_t at = text->find(key, tagStart);
			at != std::string::npos && at < tagEnd;
			at = text->find(key, at + 1)) {
		size_t quote = at + key.size();
		if ((*text)[quote] != '"' && (*text)[quote] != '\'')
			continue;
		size_t close = text->find((*text)[quote], quote + 1);
		if (close != std::string::npos && close < tagEnd) {
			text->replace(quote + 1, close - quote - 1, value);
			return;
		}
	}
	size_t insert = tagEnd;
	if (insert > 0 && (*text)[insert - 1] == '/')
		insert--;
	text->insert(insert, " " + std::string(name) + "=\"" + value + "\"");
}


// Marks an existing bookmark as used again now, by `signature`.
void
touch_bookmark(Bookmark* bookmark, const char* signature,
	const std::string& mimeType, const std::string& stamp)
{
	std::string& text = bookmark->text;
	size_t open = text.find("<bookmark ");
	if (text[text.find('>', open) - 1] == '/') {
		// Nothing of the desktop's own to keep but the href.
		std::string prefix = text.substr(0, open);
		text = prefix + make_bookmark(bookmark->href, mimeType, signature,
			stamp);
		return;
	}
	if (text.find("</bookmark:applications>") == std::string::npos) {
		// Whatever else the bookmark holds (a title, others' metadata) stays.
		std::string block = "<bookmark:applications>\n"
			"        </bookmark:applications>";
		size_t owner = text.find("owner=\"http://freedesktop.org\"");
		if (owner == std::string::npos)
			owner = text.find("owner='http://freedesktop.org'");
		size_t metadataEnd = owner == std::string::npos ? owner
			: text.find("</metadata>", owner);
		size_t infoEnd = text.find("</info>");
		if (metadataEnd != std::string::npos)
			text.insert(metadataEnd, block);
		else {
			block = "<metadata owner=\"http://freedesktop.org\">"
				"<mime:mime-type type=\"" + xml_escape(mimeType) + "\"/>"
				+ block + "</metadata>";
			if (infoEnd != std::string::npos)
				text.insert(infoEnd, block);
			else
				text.insert(text.rfind("</bookmark>"), "<info>" + block
					+ "</info>");
		}
	}
	set_attribute(&text, open, "modified", stamp);
	set_attribute(&text, open, "visited", stamp);

	for (size_t at = text.find("<bookmark:application ");
			at != std::string::npos;
			at = text.find("<bookmark:application ", at + 1)) {
		if (strcasecmp(attribute(text, at, "name").c_str(), signature) != 0)
			continue;
		int count = atoi(attribute(text, at, "count").c_str());
		set_attribute(&text, at, "modified", stamp);
		set_attribute(&text, at, "count", std::to_string(count + 1));
		return;
	}
	size_t applications = text.find("</bookmark:applications>");
	size_t lineStart = text.rfind('\n', applications);
	lineStart = lineStart == std::string::npos ? applications : lineStart + 1;
	text.insert(lineStart, application_element(signature, stamp, 1));
}


bool
read_list(const std::string& path, std::string* text)
{
	text->clear();
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return errno == ENOENT;
	char buffer[65536];
	ssize_t bytes;
	while ((bytes = read(fd, buffer, sizeof(buffer))) > 0) {
		text->append(buffer, bytes);
		if (text->size() > kMaxListSize) {
			close(fd);
			return false;
		}
	}
	close(fd);
	return bytes == 0;
}


bool
make_directories(const std::string& directory)
{
	struct stat st;
	if (stat(directory.c_str(), &st) == 0)
		return S_ISDIR(st.st_mode);
	size_t slash = directory.rfind('/');
	if (slash != std::string::npos && slash > 0
		&& !make_directories(directory.substr(0, slash)))
		return false;
	return mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}


bool
write_list_atomically(const std::string& path, const std::string& text)
{
	std::string directory = path.substr(0, path.rfind('/'));
	if (!make_directories(directory))
		return false;
	std::string temp = path + ".XXXXXX";
	int fd = mkostemp(temp.data(), O_CLOEXEC);
	if (fd < 0)
		return false;
	const char* data = text.data();
	size_t left = text.size();
	bool ok = true;
	while (left > 0) {
		ssize_t written = write(fd, data, left);
		if (written < 0 && errno == EINTR)
			continue;
		if (written <= 0) {
			ok = false;
			break;
		}
		data += written;
		left -= written;
	}
	ok = ok && fchmod(fd, 0600) == 0 && fsync(fd) == 0;
	ok = close(fd) == 0 && ok;
	if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
		unlink(temp.c_str());
		return false;
	}
	return true;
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
	return "application/octet-stream";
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
	return strchr(wanted, '/') == NULL && type.size() > length
		&& strncasecmp(type.c_str(), wanted, length) == 0
		&& type[length] == '/';
}

}	// namespace


namespace BPrivate {

std::string
recent_documents_path()
{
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
		if (rest[i] == '%' && i + 2 < rest.size() + 0
			&& isxdigit((unsigned char)rest[i + 1])
			&& isxdigit((unsigned char)rest[i + 2])) {
			char hex[3] = {rest[i + 1], rest[i + 2], 0};
			char c = (char)strtol(hex, NULL, 16);
			if (c == '\0')
				return std::string();
			path += c;
			i += 2;
		} else
			path += rest[i];
	}
	return path;
}


std::string
xml_escape(const std::string& text)
{
	std::string result;
	for (char c : text) {
		switch (c) {
			case '&': result += "&amp;"; break;
			case '<': result += "&lt;"; break;
			case '>': result += "&gt;"; break;
			case '"': result += "&quot;"; break;
			case '\'': result += "&apos;"; break;
			default: result += c; break;
		}
	}
	return result;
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
	std::string listPath = recent_documents_path();
	if (listPath.empty())
		return;

	std::string path = std::string(document->directory_path()) + "/"
		+ document->name;
	char resolved[PATH_MAX];
	if (realpath(path.c_str(), resolved) != NULL)
		path = resolved;
	std::string href = file_uri(path.c_str());
	std::string mimeType = document_type(path.c_str());
	struct timeval now;
	gettimeofday(&now, NULL);
	std::string stamp = format_stamp(now);

	std::lock_guard<std::mutex> lock(sListMutex);
	std::string text, head, tail;
	std::vector<Bookmark> bookmarks;
	if (!read_list(listPath, &text) || !parse_list(text, &head, &bookmarks,
			&tail))
		return;

	// By path: other writers escape fewer characters than we do, or in
	// lower case.
	bool found = false;
	for (Bookmark& bookmark : bookmarks) {
		if (path_from_file_uri(bookmark.href) == path) {
			touch_bookmark(&bookmark, appSig, mimeType, stamp);
			found = true;
			break;
		}
	}
	std::string result = head;
	for (const Bookmark& bookmark : bookmarks)
		result += bookmark.text;
	if (!found) {
		if (result.back() != '\n')
			result += '\n';
		result += make_bookmark(href, mimeType, appSig, stamp);
	}
	result += tail;
	write_list_atomically(listPath, result);
}


void
BRoster::GetRecentDocuments(BMessage* refList, int32 maxCount,
	const char* ofType, const char* openedByAppSig) const
{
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
	std::string listPath = recent_documents_path();
	std::string text, head, tail;
	std::vector<Bookmark> bookmarks;
	{
		std::lock_guard<std::mutex> lock(sListMutex);
		if (listPath.empty() || !read_list(listPath, &text)
			|| !parse_list(text, &head, &bookmarks, &tail))
			return;
	}
	std::stable_sort(bookmarks.begin(), bookmarks.end(),
		[](const Bookmark& a, const Bookmark& b) { return a.stamp > b.stamp; });

	int32 added = 0;
	for (const Bookmark& bookmark : bookmarks) {
		if (added >= maxCount)
			break;
		if (fileTypes != NULL && fileTypesCount > 0) {
			bool matches = false;
			for (int32 i = 0; i < fileTypesCount && !matches; i++)
				matches = type_matches(bookmark.mimeType, fileTypes[i]);
			if (!matches)
				continue;
		}
		if (openedByAppSig != NULL) {
			bool opened = false;
			for (const std::string& app : bookmark.applications)
				opened = opened || strcasecmp(app.c_str(), openedByAppSig) == 0;
			if (!opened)
				continue;
		}
		std::string path = path_from_file_uri(bookmark.href);
		struct stat st;
		if (path.empty() || stat(path.c_str(), &st) != 0
			|| !S_ISREG(st.st_mode))
			continue;
		entry_ref ref;
		if (get_ref_for_path(path.c_str(), &ref) != B_OK)
			continue;
		refList->AddRef("refs", &ref);
		added++;
	}
}
