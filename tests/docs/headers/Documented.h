// A header whose every declaration is described, in each of the ways the
// filter reads: @, \x and <angle> words pass through as text.
#pragma once

// What a call returns, as a table:
//   1   done;
//   0   not done, with C:\path or <file> as text.
enum Answer {
  AnswerYes = 1,  // done
  // not done
  AnswerNo = 0,
};

// A class.
class CDocumented {
 public:
  // A closed object.
  CDocumented();
  // Reads `name`; see the table of Answer.
  int Read(const char* name);

 protected:
  int m_nCount;  // a count, written
                 // over two lines
};
