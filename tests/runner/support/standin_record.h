#pragma once

#include <string>
#include <vector>

// The stand-in engine's record in this process, one entry per line.
std::vector<std::string> standinRecordLines();

// The lines that start with a prefix, in order.
std::vector<std::string> linesStartingWith(const std::vector<std::string> &lines, const std::string &prefix);

// The lines that start with any of the prefixes, in order.
std::vector<std::string> linesStartingWithAny(const std::vector<std::string> &lines,
                                              const std::vector<std::string> &prefixes);

int countOf(const std::vector<std::string> &lines, const std::string &line);

// A text's bytes in lower-case hexadecimal, as the stand-in records the entry arguments.
std::string hexOf(const std::string &text);
