// Build-time tool: draws the program's icon, a zipped yellow folder with a
// red padlock, and writes it as an .ico file holding one 32 x 32 image in
// 16 colours (4 bits per pixel): a 40-byte header, the 16-entry palette,
// 512 bytes of colour rows and 128 bytes of mask rows, 744 bytes in all.
//
//   make_icon <ico out>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

const int kSize = 32;
const int kTransparent = -1;

// The standard sixteen-colour palette, as blue, green, red, reserved.
const unsigned char kPalette[16][4] = {
    {0, 0, 0, 0},       {0, 0, 128, 0},   {0, 128, 0, 0},   {0, 128, 128, 0},
    {128, 0, 0, 0},     {128, 0, 128, 0}, {128, 128, 0, 0}, {192, 192, 192, 0},
    {128, 128, 128, 0}, {0, 0, 255, 0},   {0, 255, 0, 0},   {0, 255, 255, 0},
    {255, 0, 0, 0},     {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0}};

enum Colour {
  Black = 0,
  Maroon = 1,
  Olive = 3,
  Silver = 7,
  Gray = 8,
  Red = 9,
  Yellow = 11,
  White = 15
};

class Picture {
 public:
  Picture() : m_pixels(kSize * kSize, kTransparent) {}

  void Fill(int left, int top, int right, int bottom, int colour) {
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        Set(x, y, colour);
      }
    }
  }
  void Frame(int left, int top, int right, int bottom, int colour) {
    Fill(left, top, right, top, colour);
    Fill(left, bottom, right, bottom, colour);
    Fill(left, top, left, bottom, colour);
    Fill(right, top, right, bottom, colour);
  }
  void Set(int x, int y, int colour) {
    if (x >= 0 && x < kSize && y >= 0 && y < kSize) {
      m_pixels[y * kSize + x] = colour;
    }
  }
  int At(int x, int y) const { return m_pixels[y * kSize + x]; }

 private:
  std::vector<int> m_pixels;  // row 0 at the top
};

void DrawFolder(Picture& p) {
  p.Fill(3, 4, 12, 7, Yellow);  // the tab
  p.Frame(3, 4, 12, 7, Olive);
  p.Fill(1, 7, 28, 27, Yellow);
  p.Frame(1, 7, 28, 27, Olive);
  p.Fill(2, 8, 27, 8, White);   // a highlight along the top edge
  p.Fill(2, 28, 29, 28, Gray);  // the shadow
  p.Fill(29, 8, 29, 28, Gray);
}

void DrawZipper(Picture& p) {
  for (int y = 8; y <= 26; ++y) {
    const bool left = (y % 2) == 0;
    p.Set(left ? 12 : 14, y, Black);
    p.Set(left ? 13 : 15, y, Silver);
  }
  p.Fill(11, 10, 16, 13, Gray);  // the slider and its pull
  p.Frame(11, 10, 16, 13, Black);
  p.Fill(13, 14, 14, 17, Silver);
  p.Frame(12, 14, 15, 18, Black);
}

void DrawPadlock(Picture& p) {
  p.Frame(20, 13, 26, 19, Gray);  // the shackle
  p.Frame(21, 14, 25, 19, Silver);
  p.Fill(18, 18, 28, 27, Red);
  p.Frame(18, 18, 28, 27, Maroon);
  p.Fill(23, 21, 23, 24, Black);  // the keyhole
  p.Fill(22, 21, 24, 22, Black);
}

void PutU16(std::vector<unsigned char>& out, uint32_t value) {
  out.push_back(static_cast<unsigned char>(value & 0xFF));
  out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void PutU32(std::vector<unsigned char>& out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

// The icon image: BITMAPINFOHEADER (height doubled for the mask), palette,
// colour rows bottom-up at 4 bits per pixel, mask rows bottom-up at 1 bit.
std::vector<unsigned char> IconImage(const Picture& p) {
  std::vector<unsigned char> image;
  PutU32(image, 40);
  PutU32(image, kSize);
  PutU32(image, kSize * 2);
  PutU16(image, 1);
  PutU16(image, 4);
  PutU32(image, 0);    // BI_RGB
  PutU32(image, 640);  // colour and mask bytes
  for (int i = 0; i < 4; ++i) {
    PutU32(image, 0);  // resolution and colour counts unused
  }
  for (const auto& entry : kPalette) {
    image.insert(image.end(), entry, entry + 4);
  }
  for (int y = kSize - 1; y >= 0; --y) {
    for (int x = 0; x < kSize; x += 2) {
      const int high = p.At(x, y) == kTransparent ? Black : p.At(x, y);
      const int low = p.At(x + 1, y) == kTransparent ? Black : p.At(x + 1, y);
      image.push_back(static_cast<unsigned char>(high << 4 | low));
    }
  }
  for (int y = kSize - 1; y >= 0; --y) {
    for (int x = 0; x < kSize; x += 8) {
      unsigned char bits = 0;
      for (int bit = 0; bit < 8; ++bit) {
        if (p.At(x + bit, y) == kTransparent) {
          bits |= static_cast<unsigned char>(0x80 >> bit);
        }
      }
      image.push_back(bits);
    }
  }
  return image;
}

std::vector<unsigned char> IconFile(const std::vector<unsigned char>& image) {
  std::vector<unsigned char> file;
  PutU16(file, 0);  // reserved
  PutU16(file, 1);  // an icon
  PutU16(file, 1);  // one image
  file.push_back(kSize);
  file.push_back(kSize);
  file.push_back(16);  // colours
  file.push_back(0);
  PutU16(file, 1);  // planes
  PutU16(file, 4);  // bits per pixel
  PutU32(file, static_cast<uint32_t>(image.size()));
  PutU32(file, 22);  // the image follows this directory
  file.insert(file.end(), image.begin(), image.end());
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icon <ico out>\n");
    return 2;
  }
  Picture picture;
  DrawFolder(picture);
  DrawZipper(picture);
  DrawPadlock(picture);
  const std::vector<unsigned char> image = IconImage(picture);
  if (image.size() != 744) {
    std::fprintf(stderr, "make_icon: image of %zu bytes\n", image.size());
    return 1;
  }
  const std::vector<unsigned char> file = IconFile(image);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return out ? 0 : 1;
}
