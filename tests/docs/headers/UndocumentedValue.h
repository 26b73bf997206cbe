// A header with an enumeration value that nothing describes.
#pragma once

// Described.
enum Kind {
  KindOne = 1,  // described
  KindTwo = 2,
};
