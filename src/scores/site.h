// The browser build's files, served at / beside the score exchange, so that
// the page and its board share one origin. Only regular files whose real
// path lies inside the site's folder are ever opened.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>

struct MHD_Connection;

// A file found for a request, open until its answer owns it.
struct SiteFile {
    SiteFile() = default;
    SiteFile(const SiteFile&) = delete;
    SiteFile& operator=(const SiteFile&) = delete;
    ~SiteFile();
    int fd = -1;
    off_t size = 0;
    timespec modified = {};
    const char* type = nullptr;
    bool gzip = false;  // the pre-compressed copy stands in for the file
};

class Site {
public:
    // Takes the folder's real path; false with error set when it is not a
    // folder that can be read.
    bool Open(const std::string& folder, std::string& error);
    bool Enabled() const { return !m_root.empty(); }
    // The file for url (the path as sent, still percent-encoded), or its
    // ".gz" copy when acceptEncoding (the header, or null) allows gzip and
    // there is one; false when nothing inside the folder answers to it.
    bool Find(const char* url, const char* acceptEncoding, SiteFile& file) const;
    // Queues the file's answer, or 304 when the client's validators show
    // its copy is current; status says which.
    static int Answer(MHD_Connection* connection, SiteFile& file, int& status);

private:
    // The real path of path when it lies inside the folder; empty otherwise.
    std::string Inside(const std::string& path) const;
    std::string m_root;
};
