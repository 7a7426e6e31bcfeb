// Opening a URL from a page: in a new tab.
#include <emscripten.h>

#include "platform/platform.h"

// clang-format off
EM_JS(void, bb_web_open, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
// clang-format on

void plat_OpenUrl(const std::string& url) { bb_web_open(url.c_str()); }
