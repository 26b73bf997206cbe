// A header with a constructor that nothing describes.
#pragma once

// Described.
class CConstructed {
 public:
  CConstructed();
  // Described.
  void Run();
};
