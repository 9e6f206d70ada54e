// The panel's cards from the information text (see InfoSections.h).
#include "viewer/infopanel/InfoSections.h"

#include "framework/text/LocalizedStrings.h"
#include "viewer/infopanel/InfoText.h"

namespace lorva {
namespace {

// Parses the information text line by line into titled sections, turns sections back into text for
// copying, and patches the frame rows without a new parse. The parser depends on the line shapes
// that InfoText.cpp writes: a bracketed title, or a label and value separated by a colon. Titles
// and labels are matched against the string table at the time of the call, so sections built in
// another language may not be recognised.
constexpr wchar_t kFullWidthColon = 0xFF1A;

std::wstring Trim(const std::wstring& text)
{
    const wchar_t* blanks = L" \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::wstring::npos) {
        return std::wstring();
    }
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

InfoRow SplitRow(const std::wstring& line)
{
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != L':' && line[i] != kFullWidthColon) {
            continue;
        }
        // "C:\a.jpg" alone thus stays one value, while "Path: C:\a.jpg" is split at the colon
        // after "Path", which comes first.
        if (i + 1 < line.size() && (line[i + 1] == L'\\' || line[i + 1] == L'/')) {
            continue;  // a drive or a scheme inside a value
        }
        return InfoRow{Trim(line.substr(0, i)), Trim(line.substr(i + 1))};
    }
    return InfoRow{std::wstring(), line};
}

bool IsPathLabel(const std::wstring& label)
{
    return label == GetLocalizedString(250) || label == L"Path" || label == L"\x8DEF\x5F84";
}

}  // namespace

std::vector<InfoSection> BuildInfoSections(const std::wstring& text)
{
    // The first section exists from the start, so index 0 is valid as a target even when the text
    // opens with a title line.
    std::vector<InfoSection> all(1);
    all[0].title = GetLocalizedString(248);
    size_t current = 0;
    bool sawSection = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) {
            end = text.size();
        }
        const std::wstring line = Trim(text.substr(start, end - start));
        // When the last line has no "\n", this moves start past the end of the text and the loop
        // stops.
        start = end + 1;
        if (line.empty()) {
            continue;
        }
        if (line.size() > 2 && line.front() == L'[' && line.back() == L']') {
            all.push_back(InfoSection{line.substr(1, line.size() - 2), {}});
            // An index, not a pointer, because push_back may move the sections.
            current = all.size() - 1;
            sawSection = true;
            continue;
        }
        InfoRow row = SplitRow(line);
        // The text ends with the path, after the other sections. Without this the path row would
        // join whichever card came last.
        const size_t target = sawSection && IsPathLabel(row.label) ? 0 : current;
        all[target].rows.push_back(std::move(row));
    }
    std::vector<InfoSection> kept;
    // Sections are moved out whole and their order is kept.
    for (InfoSection& section : all) {
        if (!section.rows.empty()) {
            kept.push_back(std::move(section));
        }
    }
    return kept;
}

std::wstring RowCopyText(const InfoRow& row)
{
    return row.label.empty() ? row.value : row.label + L": " + row.value;
}

std::wstring FullCopyText(const std::vector<InfoSection>& sections, const std::wstring& text)
{
    if (sections.empty()) {
        return text;
    }
    std::wstring copy;
    for (size_t i = 0; i < sections.size(); ++i) {
        // Each row already ends its line, so one more line end makes the blank line. Two sections
        // give "[A]\r\nx: 1\r\n\r\n[B]\r\ny: 2\r\n".
        if (i > 0) {
            copy += L"\r\n";
        }
        copy += L"[" + sections[i].title + L"]\r\n";
        for (const InfoRow& row : sections[i].rows) {
            copy += RowCopyText(row) + L"\r\n";
        }
    }
    return copy;
}

bool UpdateFrameRows(std::vector<InfoSection>& sections, const AnimationStatus& status)
{
    // The opposite of HasFrameSection in InfoText.cpp; the two must agree, or a section that was
    // written would not be refreshed.
    if (!status.multiFrame && status.frameCount <= 1) {
        return false;
    }
    InfoSection* frames = nullptr;
    for (InfoSection& section : sections) {
        if (section.title == GetLocalizedString(361) || section.title == GetLocalizedString(362)) {
            frames = &section;
            break;
        }
    }
    if (frames == nullptr) {
        return false;
    }
    // Table labels may carry a colon that SplitRow has removed from the row's label, so both sides
    // are trimmed before they are compared.
    const std::wstring countLabel = TrimLabel(GetLocalizedString(66));
    const std::wstring frameLabel = TrimLabel(GetLocalizedString(363));
    const std::wstring delayLabel = TrimLabel(GetLocalizedString(364));
    bool changed = false;
    // The values come from the same Format functions that wrote the text, so an unchanged status
    // compares equal and reports no change.
    auto take = [&changed](InfoRow& row, const std::wstring& value) {
        if (row.value != value) {
            row.value = value;
            changed = true;
        }
    };
    for (InfoRow& row : frames->rows) {
        const std::wstring label = TrimLabel(row.label);
        if (label == countLabel) {
            take(row, FormatFrameCount(status));
        } else if (label == frameLabel) {
            take(row, FormatFramePosition(status));
        } else if (status.animating && label == delayLabel) {
            take(row, FormatFrameDelay(status.delayMs));
        }
    }
    return changed;
}

}  // namespace lorva
