/*
 * Scans raw SVG text without building a tree. One check steps over the prolog item by item until
 * it meets the root element; the other searches the whole text for reference patterns and stops at
 * the first one that is not local. Both work on a length-bounded view, so the text needs no
 * terminating NUL.
 */
#include "codec/svg/SvgText.h"

#include <cstring>
#include <string_view>

namespace Svg
{
namespace
{
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

size_t SkipSpace(std::string_view t, size_t i)
{
    while (i < t.size() && IsSpace(t[i]))
        ++i;
    return i;
}

// Needs i <= t.size(), as the unsigned subtraction would wrap otherwise.
bool StartsWith(std::string_view t, size_t i, std::string_view what)
{
    return t.size() - i >= what.size() && t.compare(i, what.size(), what) == 0;
}

// Only the text is folded to lower case, so `what` must be given in lower case.
bool StartsWithNoCase(std::string_view t, size_t i, std::string_view what)
{
    if (t.size() - i < what.size())
        return false;
    for (size_t k = 0; k < what.size(); ++k)
    {
        char c = t[i + k];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != what[k])
            return false;
    }
    return true;
}

// The value of a reference starts at i (after an opening quote or parenthesis): local or not?
bool IsLocalReference(std::string_view t, size_t i)
{
    i = SkipSpace(t, i);
    if (i < t.size() && (t[i] == '\'' || t[i] == '"'))
        i = SkipSpace(t, i + 1);
    // The text ends before any value, so there is nothing to load.
    if (i >= t.size())
        return true;
    return t[i] == '#' || StartsWithNoCase(t, i, "data:");
}
} // namespace

bool HasSvgRoot(const char* text, size_t size)
{
    if (!text)
        return false;
    std::string_view t(text, size);
    size_t i = 0;
    if (StartsWith(t, 0, "\xEF\xBB\xBF"))
        i = 3;
    for (;;)
    {
        i = SkipSpace(t, i);
        if (StartsWith(t, i, "<?"))
        {
            // Searching from i + 2 keeps the opening's own question mark from counting as part of
            // the end: "<?>" does not close itself.
            const size_t end = t.find("?>", i + 2);
            if (end == std::string_view::npos)
                return false;
            i = end + 2;
        }
        else if (StartsWith(t, i, "<!--"))
        {
            const size_t end = t.find("-->", i + 4);
            if (end == std::string_view::npos)
                return false;
            i = end + 3;
        }
        else if (StartsWith(t, i, "<!"))
        {
            // A '>' inside the internal subset does not end the declaration: in <!DOCTYPE svg
            // [<!ELEMENT a ANY>]> the first '>' is met at depth 1 and passed over, the last at
            // depth 0.
            int depth = 0;
            size_t k = i + 2;
            for (; k < t.size(); ++k)
            {
                if (t[k] == '[')
                    ++depth;
                else if (t[k] == ']')
                    --depth;
                else if (t[k] == '>' && depth <= 0)
                    break;
            }
            if (k >= t.size())
                return false;
            i = k + 1;
        }
        else
        {
            break;
        }
    }
    if (!StartsWith(t, i, "<svg"))
        return false;
    // The name must end here, so <svgx> is refused.
    i += 4;
    if (i >= t.size() || !(IsSpace(t[i]) || t[i] == '>' || t[i] == '/'))
        return false;
    return t.find('>', i) != std::string_view::npos;
}

bool HasExternalReference(const char* text, size_t size)
{
    if (!text)
        return false;
    std::string_view t(text, size);
    if (t.find("<!ENTITY") != std::string_view::npos || t.find("@import") != std::string_view::npos)
        return true;
    for (size_t i = t.find("href"); i != std::string_view::npos; i = t.find("href", i + 4))
    {
        // The search also hits the tail of xlink:href, and white space may stand before the equals
        // sign.
        size_t k = SkipSpace(t, i + 4);
        if (k < t.size() && t[k] == '=' && !IsLocalReference(t, k + 1))
            return true;
    }
    for (size_t i = t.find("url("); i != std::string_view::npos; i = t.find("url(", i + 4))
    {
        if (!IsLocalReference(t, i + 4))
            return true;
    }
    return false;
}
} // namespace Svg
