// Checks on SVG text before it is parsed. Platform-free.
#pragma once
#include <cstddef>

namespace Svg
{
// True when, after an optional byte-order mark, white space, XML declaration, processing instructions,
// comments and a document type declaration, the text's first element is <svg> with a closed start tag.
bool HasSvgRoot(const char* text, size_t size);

// True when the text names anything outside itself: an href or url() that is not a "#" fragment or a
// data: URI, a CSS @import, or an entity declaration.
bool HasExternalReference(const char* text, size_t size);
} // namespace Svg
