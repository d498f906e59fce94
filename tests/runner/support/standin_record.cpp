/*
 * Reads the engine's record for this process into a list of strings and offers small filters over
 * it: lines by prefix, counts of exact lines, and bytes in lower-case hexadecimal.
 */
#include "standin_record.h"

#include "engine/standin_control.h"

#include <algorithm>

std::vector<std::string> standinRecordLines()
{
    std::vector<std::string> lines;
    const int count = standinRecordCount();
    for (int i = 0; i < count; ++i) {
        const char *line = standinRecordLine(i);
        // A null line is kept as an empty string, so the list stays as long as the record's count
        // and indexes still match.
        lines.emplace_back(line ? line : "");
    }
    return lines;
}

std::vector<std::string> linesStartingWith(const std::vector<std::string> &lines, const std::string &prefix)
{
    return linesStartingWithAny(lines, {prefix});
}

std::vector<std::string> linesStartingWithAny(const std::vector<std::string> &lines,
                                              const std::vector<std::string> &prefixes)
{
    std::vector<std::string> found;
    for (const std::string &line : lines) {
        for (const std::string &prefix : prefixes) {
            // rfind from position 0 only matches at the very start, so this is a prefix test. The
            // break keeps a line that matches two prefixes from being added twice.
            if (line.rfind(prefix, 0) == 0) {
                found.push_back(line);
                break;
            }
        }
    }
    return found;
}

int countOf(const std::vector<std::string> &lines, const std::string &line)
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

std::string hexOf(const std::string &text)
{
    static const char digits[] = "0123456789abcdef";
    std::string result;
    for (unsigned char c : text) {
        // Each byte gives two digits, high half first: 'A' (0x41) gives "41".
        result += digits[c >> 4];
        result += digits[c & 0xF];
    }
    return result;
}
