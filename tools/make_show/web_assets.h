// The web page's own source, kept in web/ and built into the tool: the page's template, its
// style and its script, with the hashes that its Content-Security-Policy allows them by.
#pragma once

namespace makeshow::web {

extern const char kPage[];
extern const char kStyle[];
extern const char kStyleHash[];
extern const char kScript[];
extern const char kScriptHash[];

}  // namespace makeshow::web
