#include "scores/site.h"

#include <fcntl.h>
#include <microhttpd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct MimeType {
    const char* extension;
    const char* type;
};

// What the browser build writes, and what a hand-made page around it may add.
const MimeType kTypes[] = {
    {".html", "text/html; charset=utf-8"},
    {".htm", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".data", "application/octet-stream"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".webmanifest", "application/manifest+json"},
    {".txt", "text/plain; charset=utf-8"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},
    {".svg", "image/svg+xml"},
    {".ico", "image/vnd.microsoft.icon"},
    {".webp", "image/webp"},
    {".ogg", "audio/ogg"},
    {".wav", "audio/wav"},
    {".gz", "application/gzip"},
};

const char* TypeOf(const std::string& path) {
    size_t dot = path.rfind('.');
    if (dot != std::string::npos && path.find('/', dot) == std::string::npos)
        for (const MimeType& m : kTypes)
            if (strcasecmp(path.c_str() + dot, m.extension) == 0) return m.type;
    return "application/octet-stream";
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path with its %XX escapes undone; false for a path that may not name
// a file of the site: a broken escape, a control byte (NUL included), or a
// "." or ".." segment, however it was spelt.
bool DecodePath(const char* url, std::string& path) {
    path.clear();
    if (url[0] != '/') return false;
    for (const char* p = url; *p; ++p) {
        unsigned char c = (unsigned char)*p;
        if (c == '%') {
            int high = HexValue(p[1]), low = high < 0 ? -1 : HexValue(p[2]);
            if (low < 0) return false;
            c = (unsigned char)(high * 16 + low);
            p += 2;
        }
        if (c < 0x20 || c == 0x7f) return false;
        path += (char)c;
    }
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start + 1);
        if (end == std::string::npos) end = path.size();
        std::string segment = path.substr(start + 1, end - start - 1);
        if (segment == "." || segment == "..") return false;
        start = end;
    }
    return true;
}

// The comma-separated items of a header, without the white space around them.
std::vector<std::string> Items(const std::string& header) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= header.size()) {
        size_t end = header.find(',', start);
        if (end == std::string::npos) end = header.size();
        std::string item = header.substr(start, end - start);
        item.erase(0, item.find_first_not_of(" \t"));
        item.erase(item.find_last_not_of(" \t") + 1);
        items.push_back(item);
        start = end + 1;
    }
    return items;
}

// True when the Accept-Encoding header takes gzip (a q of 0 refuses it).
bool AcceptsGzip(const char* header) {
    if (!header) return false;
    for (const std::string& item : Items(header)) {
        size_t semicolon = item.find(';');
        std::string name = item.substr(0, semicolon);
        name.erase(name.find_last_not_of(" \t") + 1);
        if (strcasecmp(name.c_str(), "gzip") != 0 && name != "*") continue;
        size_t q = item.find("q=", semicolon == std::string::npos ? item.size() : semicolon);
        return q == std::string::npos || std::strtod(item.c_str() + q + 2, nullptr) > 0;
    }
    return false;
}

std::string EntityTag(const SiteFile& file) {
    char tag[80];
    std::snprintf(tag, sizeof tag, "\"%llx-%llx-%lx%s\"", (unsigned long long)file.size,
                  (unsigned long long)file.modified.tv_sec, (unsigned long)file.modified.tv_nsec,
                  file.gzip ? "-gz" : "");
    return tag;
}

std::string HttpDate(time_t when) {
    std::tm utc;
    gmtime_r(&when, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text;
}

// True when the client's copy, named by If-None-Match or, without that
// header, dated by If-Modified-Since, is the file's current one.
bool ClientHasIt(MHD_Connection* connection, const SiteFile& file, const std::string& tag) {
    const char* match = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_IF_NONE_MATCH);
    if (match) {
        for (std::string item : Items(match)) {
            // Weak comparison: a tag the client marked W/ still names this copy.
            if (item.compare(0, 2, "W/") == 0) item.erase(0, 2);
            if (item == tag || item == "*") return true;
        }
        return false;
    }
    const char* since = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_IF_MODIFIED_SINCE);
    if (!since) return false;
    std::tm date = {};
    const char* end = strptime(since, "%a, %d %b %Y %H:%M:%S GMT", &date);
    return end && *end == '\0' && file.modified.tv_sec <= timegm(&date);
}

}  // namespace

SiteFile::~SiteFile() {
    if (fd >= 0) close(fd);
}

bool Site::Open(const std::string& folder, std::string& error) {
    char real[PATH_MAX];
    struct stat info;
    if (!realpath(folder.c_str(), real) || stat(real, &info) != 0) {
        error = "cannot serve the site from " + folder + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode) || access(real, R_OK | X_OK) != 0 || std::strcmp(real, "/") == 0) {
        error = "cannot serve the site from " + folder + ": not a folder this server can read";
        return false;
    }
    m_root = real;
    return true;
}

std::string Site::Inside(const std::string& path) const {
    char real[PATH_MAX];
    if (!realpath(path.c_str(), real)) return std::string();
    std::string resolved = real;
    bool inside = resolved.size() > m_root.size() && resolved.compare(0, m_root.size(), m_root) == 0 &&
                  resolved[m_root.size()] == '/';
    return inside ? resolved : std::string();
}

bool Site::Find(const char* url, const char* acceptEncoding, SiteFile& file) const {
    std::string path;
    if (!Enabled() || !DecodePath(url, path)) return false;
    if (path.back() == '/') path += "index.html";
    // Symbolic links are followed only as far as they stay in the folder.
    std::string real = Inside(m_root + path);
    struct stat info;
    if (real.empty() || stat(real.c_str(), &info) != 0) return false;
    if (S_ISDIR(info.st_mode)) {
        path += "/index.html";
        real = Inside(real + "/index.html");
        if (real.empty()) return false;
    }
    std::string chosen = real;
    if (AcceptsGzip(acceptEncoding)) {
        std::string packed = Inside(real + ".gz");
        if (!packed.empty() && stat(packed.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            chosen = packed;
            file.gzip = true;
        }
    }
    // The resolved path holds no links, so a link put in its place since
    // is refused rather than followed.
    file.fd = open(chosen.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (file.fd < 0 || fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    file.size = info.st_size;
    file.modified = info.st_mtim;
    // The type goes by the name asked for, whatever a link inside points at.
    file.type = TypeOf(path);
    return true;
}

int Site::Answer(MHD_Connection* connection, SiteFile& file, int& status) {
    std::string tag = EntityTag(file);
    MHD_Response* response;
    if (ClientHasIt(connection, file, tag)) {
        status = MHD_HTTP_NOT_MODIFIED;
        response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
    } else {
        status = MHD_HTTP_OK;
        response = MHD_create_response_from_fd((uint64_t)file.size, file.fd);
        if (response) file.fd = -1;  // the answer closes it once sent
    }
    if (!response) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, file.type);
    if (file.gzip) MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_ENCODING, "gzip");
    MHD_add_response_header(response, MHD_HTTP_HEADER_VARY, MHD_HTTP_HEADER_ACCEPT_ENCODING);
    MHD_add_response_header(response, MHD_HTTP_HEADER_ETAG, tag.c_str());
    MHD_add_response_header(response, MHD_HTTP_HEADER_LAST_MODIFIED, HttpDate(file.modified.tv_sec).c_str());
    // The build's file names carry no hash, so a browser keeps its copy but
    // asks each time whether it is still current (a 304 when it is).
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-cache");
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    int queued = MHD_queue_response(connection, (unsigned)status, response);
    MHD_destroy_response(response);
    return queued;
}
