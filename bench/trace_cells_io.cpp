/*
 * Reads a bitmap picture into memory and writes traced outlines back out as text. LoadPbmPicture
 * pulls the whole file into a byte cursor, checks the header and the amount of data, and only then
 * sizes the bitmap and fills it row by row. ConfigureForCells puts a tracer on a grid of one unit
 * per pixel with y up from the lower edge. ContoursToSvg and ContoursToPointText depend on that
 * grid, because both turn y back with height minus y.
 */
#include "trace_cells_io.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <vector>

#include "outline/drawing/picture_errors.h"

namespace glyphtide {

namespace {

class TPbmReader {
 public:
  explicit TPbmReader(std::vector<uint8_t> aData) : fData(std::move(aData)) {}

  // Cannot wrap below zero, because each step of fPosition is guarded by AtEnd().
  size_t Remaining() const { return fData.size() - fPosition; }
  bool AtEnd() const { return fPosition >= fData.size(); }
  uint8_t Byte() { return AtEnd() ? RaiseInvalid() : fData[fPosition++]; }
  // Skips blanks and comments up to the next token.
  void SkipSpace() {
    while (!AtEnd()) {
      // The skip stops on the newline itself, which the next turn then takes as a blank.
      if (fData[fPosition] == '#') {
        while (!AtEnd() && fData[fPosition] != '\n') ++fPosition;
      } else if (std::isspace(fData[fPosition])) {
        ++fPosition;
      } else {
        return;
      }
    }
  }
  int64_t Number() {
    SkipSpace();
    int64_t value = 0;
    size_t digits = 0;
    // Ten digits at most keep the value below 10^10, so it cannot overflow int64_t; further digits
    // stay unread for the next call.
    while (!AtEnd() && std::isdigit(fData[fPosition]) && digits < 10) {
      value = value * 10 + (fData[fPosition++] - '0');
      ++digits;
    }
    if (digits == 0) RaiseInvalid();
    return value;
  }

 private:
  // The uint8_t result is never produced; it gives both arms of the conditional in Byte() one
  // type.
  [[noreturn]] static uint8_t RaiseInvalid() { RaiseInvalidImage(); }

  std::vector<uint8_t> fData;
  size_t fPosition = 0;
};

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& aFileName) {
  // Opening at the end makes tellg() return the file size, hence the seek back to 0 before
  // reading.
  std::ifstream file(aFileName, std::ios::binary | std::ios::ate);
  if (!file) throw EInvalidGraphic(u"Cannot open " + FromUtf8(aFileName.string()));
  const std::streamoff size = file.tellg();
  if (size < 0) throw EInvalidGraphic(u"Cannot read " + FromUtf8(aFileName.string()));
  std::vector<uint8_t> data(static_cast<size_t>(size));
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(data.data()), size))
    throw EInvalidGraphic(u"Cannot read " + FromUtf8(aFileName.string()));
  return data;
}

void AppendNumber(std::string& aText, double aValue) {
  char buffer[32];
  // Writes the shortest text that reads back to the same double, whatever the locale: 12.0 gives
  // "12". No terminator is written, so result.ptr marks the end.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, aValue);
  aText.append(buffer, result.ptr);
}

void AppendPoint(std::string& aText, const TCoordinatePoint& aPoint, int32_t aHeight) {
  aText += ' ';
  AppendNumber(aText, aPoint.X);
  aText += ' ';
  AppendNumber(aText, aHeight - aPoint.Y);
}

void AppendContour(std::string& aPath, const TContour& aContour, int32_t aHeight) {
  if (aContour.Count() < 2) return;
  bool first = true;
  // The header has no step, so the loop relies on GetSegment to move index on, also for the
  // segments skipped below.
  for (int32_t index = 0; index < aContour.Count();) {
    const TContourSegment segment = aContour.GetSegment(index);
    if (segment.SegmentType != stLine && segment.SegmentType != stQuadratic) continue;
    // The move is written with the first drawable segment, so a contour without one adds neither
    // "M" nor "Z". Later start points are left out, as SVG continues from the last end point.
    if (first) {
      aPath += aPath.empty() ? "M" : " M";
      AppendPoint(aPath, segment.fPoint1, aHeight);
      first = false;
    }
    if (segment.SegmentType == stLine) {
      aPath += " L";
      AppendPoint(aPath, segment.fPoint2, aHeight);
    } else {
      aPath += " Q";
      AppendPoint(aPath, segment.fPoint2, aHeight);
      AppendPoint(aPath, segment.fPoint3, aHeight);
    }
  }
  if (!first) aPath += " Z";
}

}  // namespace

void LoadPbmPicture(TBitmap32& aPicture, const std::filesystem::path& aFileName) {
  TPbmReader reader(ReadWholeFile(aFileName));
  if (reader.Byte() != 'P') RaiseInvalidImage();
  const uint8_t kind = reader.Byte();
  if (kind != '1' && kind != '4') RaiseInvalidImage();
  const int64_t width = reader.Number(), height = reader.Number();
  // Must come before the products below, since two ten-digit sizes would overflow int64_t when
  // multiplied.
  CheckPictureSize(width, height);
  if (kind == '4') {
    reader.Byte();  // the single blank after the height
    // Rows are padded to whole bytes: width 10 takes 2 bytes, and of the second only the top two
    // bits are pixels.
    const int64_t rowBytes = (width + 7) / 8;
    if (int64_t(reader.Remaining()) < rowBytes * height) RaiseInvalidImage();
    aPicture.SetSize(int32_t(width), int32_t(height));
    // A set bit is ink; the colour comes from the bit without a branch.
    const TColor32 colours[2] = {clWhite32, clBlack32};
    for (int32_t y = 0; y < height; ++y) {
      TColor32* line = aPicture.ScanLine(y);
      for (int32_t x = 0; x < width; x += 8) {
        const uint8_t bits = reader.Byte();
        const int32_t count = std::min<int32_t>(8, int32_t(width) - x);
        for (int32_t b = 0; b < count; ++b) line[x + b] = colours[(bits >> (7 - b)) & 1];
      }
    }
    return;
  }
  // Every pixel of the plain form takes at least one byte.
  if (int64_t(reader.Remaining()) < width * height) RaiseInvalidImage();
  aPicture.SetSize(int32_t(width), int32_t(height));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      reader.SkipSpace();
      // Reads one character rather than a Number(), because plain pixels may stand without blanks:
      // "0110" is four pixels.
      const uint8_t digit = reader.Byte();
      if (digit != '0' && digit != '1') RaiseInvalidImage();
      aPicture.SetPixel(x, y, digit == '1' ? clBlack32 : clWhite32);
    }
  }
}

std::string ContoursToSvg(const TOutlineContours& aContours, int32_t aWidth, int32_t aHeight) {
  std::string path;
  // All contours share one path element, so SVG's default nonzero rule lets an inner contour of
  // opposite direction cut a hole.
  for (int32_t c = 0; c < aContours.Count(); ++c) AppendContour(path, *aContours.Items(c), aHeight);
  const std::string w = std::to_string(aWidth), h = std::to_string(aHeight);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w +
         "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n<path fill=\"black\" d=\"" + path +
         "\"/>\n</svg>\n";
}

std::string ContoursToPointText(const TOutlineContours& aContours, int32_t aHeight) {
  std::string text;
  for (int32_t c = 0; c < aContours.Count(); ++c) {
    const TContour& contour = *aContours.Items(c);
    // Walks stored points, not segments, so a contour of one point, which the SVG leaves out, is
    // listed here.
    for (int32_t i = 0; i < contour.Count(); ++i) {
      const TTrueTypePoint* p = contour.Items(i);
      AppendNumber(text, p->Coordinate.X);
      text += ' ';
      AppendNumber(text, aHeight - p->Coordinate.Y);
      text += p->OnCurve ? " 1\n" : " 0\n";
    }
    text += "Z\n";
  }
  return text;
}

void ConfigureForCells(TBitmapToContours& aTracer) {
  aTracer.SetErode(0);
  aTracer.SetThreshold(159);
  aTracer.SetSmoothFilter(0);
  aTracer.SetPixelTrace(false);
  aTracer.SetInvertBitmap(false);
  aTracer.SetMultiplier(1);
  aTracer.SetGlyphPosition({0, 0});
  aTracer.SetBitmapPositionOrigin(bpoLeftBottom);
  aTracer.SetBitmapPositionType(bptImage);
}

}  // namespace glyphtide
