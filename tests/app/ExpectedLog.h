// The log lines the demo program writes, built from its formats, so that
// tests compare whole flows line by line, colours included.
#pragma once

#include "tests/app/DemoProgram.h"

#include <string>
#include <vector>

typedef std::vector<LogLine> Lines;

// Text colours of the log line styles; the background is always White (1).
const int kBlack = 0;
const int kGreen = 3;
const int kRed = 10;
const int kBlue = 13;

LogLine Heading(const std::string& text);
LogLine StepLine(const std::string& text);
LogLine SuccessLine(const std::string& text);
LogLine FailureLine(const std::string& text);

// The name of member `index` of the demo archive.
const char* MemberName(int index);

// "" and the "=== ... ===" title of a command.
Lines Headings(const std::string& title);
// The opening lines when the archive opens.
Lines Opening(bool encrypted);
// The closing line.
Lines Closing();
// Every line of a "List Zip Entries" that works.
Lines Listing(bool encrypted);
// A command whose archive holds no members (a wrong pass phrase): the
// opening lines, the wrong count and the closing line.
Lines WrongKeyBody();

Lines operator+(Lines first, const Lines& second);
// Lines as text for failure messages: colour, background, text with \t.
std::string Describe(const Lines& lines);
