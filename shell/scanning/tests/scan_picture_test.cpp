/*
 * Checks which scan parameters are accepted or refused, and how frames of raw scanner bytes become
 * a 32-bit page. The parameter table calls CheckScanParameters directly; the picture tests drive a
 * TScanPictureAssembler through BeginFrame, AddData and EndFrame for each frame and then take the
 * page. Assemble wraps that sequence for the conversion table and for the refused sequences, while
 * two tests use the assembler themselves because they look at it in the middle of a frame. Errors
 * are compared by their full text, so a reworded message needs a change here too.
 */
#include "shell/scanning/scan_picture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/text.h"
#include "shell/scanning/sane_api.h"
#include "shell/scanning/tests/fake_sane_api.h"

namespace glyphtide {
namespace {

using testing_scan::FrameParameters;

// One row of the parameter table; Name goes into the failure trace, because all rows share one
// test body.
struct TParameterCase {
  const char* Name;
  SANE_Parameters Parameters;
  const char16_t* Error;  // nullptr: accepted
};

// A format outside the enumeration's values, as a backend may write one.
SANE_Parameters WithRawFormat(int32_t aFormat) {
  // Apart from the format these are the values of the accepted "grey 8" row, so the format is the
  // only ground for refusal.
  SANE_Parameters parameters = FrameParameters(SANE_FRAME_GRAY, 8, 100, 50, 100);
  // The bytes are copied because casting a number outside the enumeration's range to its type is
  // undefined in C++. The copy needs the enumeration to be at least four bytes wide.
  std::memcpy(&parameters.format, &aFormat, sizeof(aFormat));
  return parameters;
}

TEST(ScanParameters, AreCheckedBeforeUse) {
  // A line must hold its samples' bits rounded up to whole bytes: 9 pixels of 1 bit need 2 bytes,
  // 10 RGB pixels of 16 bits need 60, and 8 RGB pixels of 1 bit need 3. Padding of 65536 bytes
  // still passes and 65537 does not. A height of -1 means unknown, but -2 is an error. The 20001 x
  // 20001 row keeps each side within the limit and is refused for its 400,040,001 pixels.
  const TParameterCase cases[] = {
      {"grey 8", FrameParameters(SANE_FRAME_GRAY, 8, 100, 50, 100), nullptr},
      {"grey 1 rounds up", FrameParameters(SANE_FRAME_GRAY, 1, 9, 50, 2), nullptr},
      {"rgb 16", FrameParameters(SANE_FRAME_RGB, 16, 10, 5, 60), nullptr},
      {"rgb 1 packs the three samples", FrameParameters(SANE_FRAME_RGB, 1, 8, 5, 3), nullptr},
      {"padding", FrameParameters(SANE_FRAME_GRAY, 8, 100, 50, 100 + 65536), nullptr},
      {"unknown height", FrameParameters(SANE_FRAME_GRAY, 8, 100, -1, 100), nullptr},
      {"three-pass red", FrameParameters(SANE_FRAME_BLUE, 8, 100, 50, 100, false), nullptr},
      {"format", WithRawFormat(7), u"The scanner sends pictures in a form that is not supported (7)."},
      {"format found by fuzzing", WithRawFormat(255),
       u"The scanner sends pictures in a form that is not supported (255)."},
      {"negative format", WithRawFormat(-1), u"The scanner sends pictures in a form that is not supported (-1)."},
      {"depth 4", FrameParameters(SANE_FRAME_GRAY, 4, 100, 50, 100),
       u"The scanner sends 4 bits per sample, which is not supported."},
      {"depth 0", FrameParameters(SANE_FRAME_GRAY, 0, 100, 50, 100),
       u"The scanner sends 0 bits per sample, which is not supported."},
      {"short grey line", FrameParameters(SANE_FRAME_GRAY, 16, 100, 50, 199),
       u"The scanner sent picture parameters that are not valid."},
      {"short rgb line", FrameParameters(SANE_FRAME_RGB, 8, 100, 50, 299),
       u"The scanner sent picture parameters that are not valid."},
      {"short line art", FrameParameters(SANE_FRAME_GRAY, 1, 9, 50, 1),
       u"The scanner sent picture parameters that are not valid."},
      {"huge padding", FrameParameters(SANE_FRAME_GRAY, 8, 100, 50, 100 + 65537),
       u"The scanner sent picture parameters that are not valid."},
      {"negative line length", FrameParameters(SANE_FRAME_GRAY, 8, 100, 50, -100),
       u"The scanner sent picture parameters that are not valid."},
      {"no lines", FrameParameters(SANE_FRAME_GRAY, 8, 100, 0, 100),
       u"The scanner sent picture parameters that are not valid."},
      {"lines -2", FrameParameters(SANE_FRAME_GRAY, 8, 100, -2, 100),
       u"The scanner sent picture parameters that are not valid."},
      {"no pixels", FrameParameters(SANE_FRAME_GRAY, 8, 0, 50, 100), u"Invalid image"},
      {"negative width", FrameParameters(SANE_FRAME_GRAY, 8, -5, 50, 100), u"Invalid image"},
      {"too wide", FrameParameters(SANE_FRAME_GRAY, 8, 30001, 50, 30001), u"Image too large (30001 x 50 pixels)."},
      {"too high", FrameParameters(SANE_FRAME_GRAY, 8, 10, 30001, 10), u"Image too large (10 x 30001 pixels)."},
      {"too many pixels", FrameParameters(SANE_FRAME_GRAY, 8, 20001, 20001, 20001),
       u"Image too large (20001 x 20001 pixels)."},
  };
  for (const TParameterCase& test : cases) {
    SCOPED_TRACE(test.Name);
    if (!test.Error) {
      EXPECT_NO_THROW(CheckScanParameters(test.Parameters));
      continue;
    }
    try {
      CheckScanParameters(test.Parameters);
      // This records a failure without leaving the test, so the remaining rows still run.
      ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(ToUtf8(e.Message()), ToUtf8(test.Error));
    }
  }
}

// Pointers do not convert to uint8_t, so the braces pick the vector's iterator-range constructor,
// and each int is narrowed to its low byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> aValues) { return {aValues.begin(), aValues.end()}; }

// Copies the words as they lie in memory, so the bytes follow the order of the machine running the
// test: on a little-endian one 0x80FF becomes FF 80.
std::vector<uint8_t> Words16(std::initializer_list<uint16_t> aValues) {
  std::vector<uint8_t> bytes(aValues.size() * 2);
  std::memcpy(bytes.data(), std::data(aValues), bytes.size());
  return bytes;
}

// One frame as a scanner would deliver it. Data may be shorter or longer than Parameters call for;
// several cases depend on that.
struct TFrameInput {
  SANE_Parameters Parameters;
  std::vector<uint8_t> Data;
};

// Runs all frames through one assembler. An exception from any step passes to the caller, which is
// what ExpectScanError waits for.
TBitmap32 Assemble(const std::vector<TFrameInput>& aFrames) {
  TScanPictureAssembler assembler;
  for (const TFrameInput& frame : aFrames) {
    assembler.BeginFrame(frame.Parameters);
    // One byte at a time, so that no line arrives in one piece.
    for (uint8_t byte : frame.Data) assembler.AddData(std::span<const uint8_t>(&byte, 1));
    assembler.EndFrame();
  }
  // A grey or RGB picture is complete after its single frame, a three-pass one only after its
  // third.
  EXPECT_TRUE(assembler.Complete());
  return assembler.TakePage();
}

// Reads the page as one run of pixels from the top line down, which requires that the bitmap's
// rows follow each other without gaps.
std::vector<TColor32> PixelsOf(const TBitmap32& aPage) {
  return {aPage.Bits(), aPage.Bits() + size_t(aPage.Width()) * size_t(aPage.Height())};
}

TEST(ScanPictureAssembler, ConvertsEachSampleForm) {
  const TColor32 grey80 = Color32(0x80, 0x80, 0x80);
  struct TCase {
    const char* Name;
    std::vector<TFrameInput> Frames;
    int32_t Width, Height;
    std::vector<TColor32> Pixels;
  };
  // 16-bit samples come out as their high byte: 0x80FF gives 0x80 and 0x00FF gives 0, without
  // rounding up. One-bit RGB runs on across byte borders: 10011000 1 reads as 100, 110, 001, which
  // is red, yellow, blue. In the last case the first pass fixes two lines, so the 99 in the second
  // pass is surplus and is dropped.
  const TCase cases[] = {
      {"grey 8 with padding",
       {{FrameParameters(SANE_FRAME_GRAY, 8, 2, 2, 3), Bytes({0, 0x80, 9, 255, 0, 9})}},
       2,
       2,
       {clBlack32, grey80, clWhite32, clBlack32}},
      {"grey 16 in machine order",
       {{FrameParameters(SANE_FRAME_GRAY, 16, 3, 1, 6), Words16({0xFFFF, 0x80FF, 0x00FF})}},
       3,
       1,
       {clWhite32, grey80, clBlack32}},
      {"line art: a set bit is black",
       {{FrameParameters(SANE_FRAME_GRAY, 1, 10, 1, 2), Bytes({0b1010'0000, 0b0100'0000})}},
       10,
       1,
       {clBlack32, clWhite32, clBlack32, clWhite32, clWhite32, clWhite32, clWhite32, clWhite32, clWhite32, clBlack32}},
      {"rgb 8",
       {{FrameParameters(SANE_FRAME_RGB, 8, 2, 1, 6), Bytes({1, 2, 3, 250, 251, 252})}},
       2,
       1,
       {Color32(1, 2, 3), Color32(250, 251, 252)}},
      {"rgb 1: set bits are full intensity",
       {{FrameParameters(SANE_FRAME_RGB, 1, 3, 1, 2), Bytes({0b1001'1000, 0b1000'0000})}},
       3,
       1,
       {Color32(255, 0, 0), Color32(255, 255, 0), Color32(0, 0, 255)}},
      {"three passes in the order green, blue, red",
       {{FrameParameters(SANE_FRAME_GREEN, 8, 2, 1, 2, false), Bytes({20, 21})},
        {FrameParameters(SANE_FRAME_BLUE, 8, 2, 1, 2, false), Bytes({30, 31})},
        {FrameParameters(SANE_FRAME_RED, 8, 2, 1, 2, true), Bytes({10, 11})}},
       2,
       1,
       {Color32(10, 20, 30), Color32(11, 21, 31)}},
      {"unknown height: whole lines only, the rest dropped",
       {{FrameParameters(SANE_FRAME_GRAY, 8, 2, -1, 2), Bytes({0, 255, 255, 0, 7})}},
       2,
       2,
       {clBlack32, clWhite32, clWhite32, clBlack32}},
      {"three passes of unknown height take the first pass's",
       {{FrameParameters(SANE_FRAME_RED, 8, 1, -1, 1, false), Bytes({1, 2})},
        {FrameParameters(SANE_FRAME_GREEN, 8, 1, -1, 1, false), Bytes({3, 4, 99})},
        {FrameParameters(SANE_FRAME_BLUE, 8, 1, 2, 1, true), Bytes({5, 6})}},
       1,
       2,
       {Color32(1, 3, 5), Color32(2, 4, 6)}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    const TBitmap32 page = Assemble(test.Frames);
    // The size is checked apart from the pixels, since a 2 x 2 and a 4 x 1 page could hold the
    // same list.
    EXPECT_EQ(page.Width(), test.Width);
    EXPECT_EQ(page.Height(), test.Height);
    EXPECT_EQ(PixelsOf(page), test.Pixels);
  }
}

TEST(ScanPictureAssembler, DropsBytesAfterTheLastLine) {
  TScanPictureAssembler assembler;
  assembler.BeginFrame(FrameParameters(SANE_FRAME_GRAY, 8, 2, 1, 2));
  const std::vector<uint8_t> data = Bytes({255, 0, 1, 2, 3});
  // The whole buffer goes in with one call, unlike in Assemble, so the end of the picture falls
  // inside a piece: 255 and 0 fill the only line and the other three bytes are surplus.
  assembler.AddData(data);
  EXPECT_TRUE(assembler.FrameFull());
  EXPECT_EQ(assembler.SurplusBytes(), 3);
  EXPECT_EQ(assembler.Percent(), 100);
  // Surplus bytes are counted but are no error, so the frame must still end normally.
  assembler.EndFrame();
  const TBitmap32 page = assembler.TakePage();
  EXPECT_EQ(PixelsOf(page), (std::vector<TColor32>{clWhite32, clBlack32}));
}

// Passes only if some step throws with exactly this text; it does not tell which step threw.
void ExpectScanError(const std::vector<TFrameInput>& aFrames, const char* aError) {
  try {
    Assemble(aFrames);
    ADD_FAILURE() << "assembled";
  } catch (const Exception& e) {
    EXPECT_EQ(ToUtf8(e.Message()), aError);
  }
}

// The traces share the test's scope and add up, so a failure lists each label set so far; the
// newest one names the case.
TEST(ScanPictureAssembler, RefusesBrokenFrameSequences) {
  SCOPED_TRACE("short");
  // Five bytes at two per line make two whole lines and a half, and only whole lines count.
  ExpectScanError({{FrameParameters(SANE_FRAME_GRAY, 8, 2, 3, 2), Bytes({1, 2, 3, 4, 5})}},
                  "The scan ended after 2 of 3 lines.");
  SCOPED_TRACE("nothing");
  // One byte does not fill a two-byte line, so a picture of unknown height ends with no line at
  // all.
  ExpectScanError({{FrameParameters(SANE_FRAME_GRAY, 8, 2, -1, 2), Bytes({1})}}, "The scanner sent no picture.");
  SCOPED_TRACE("red twice");
  // The colours may come in any order, as the conversion cases show, but none may come twice.
  ExpectScanError({{FrameParameters(SANE_FRAME_RED, 8, 1, 1, 1, false), Bytes({1})},
                   {FrameParameters(SANE_FRAME_RED, 8, 1, 1, 1, false), Bytes({1})}},
                  "The scanner sent a frame out of order.");
  SCOPED_TRACE("grey after red");
  ExpectScanError({{FrameParameters(SANE_FRAME_RED, 8, 1, 1, 1, false), Bytes({1})},
                   {FrameParameters(SANE_FRAME_GRAY, 8, 1, 1, 1, true), Bytes({1})}},
                  "The scanner sent a frame out of order.");
  SCOPED_TRACE("last frame too early");
  ExpectScanError({{FrameParameters(SANE_FRAME_RED, 8, 1, 1, 1, false), Bytes({1})},
                   {FrameParameters(SANE_FRAME_GREEN, 8, 1, 1, 1, true), Bytes({1})}},
                  "The scanner ended the picture before all its colours were sent.");
  SCOPED_TRACE("sizes differ");
  ExpectScanError({{FrameParameters(SANE_FRAME_RED, 8, 1, 1, 1, false), Bytes({1})},
                   {FrameParameters(SANE_FRAME_GREEN, 8, 2, 1, 2, false), Bytes({1, 2})}},
                  "The frames of the scan differ in size.");
  SCOPED_TRACE("a later pass short of the first's lines");
  // The first pass sets the height to two lines, and the second is held to it although it declares
  // its own height unknown.
  ExpectScanError({{FrameParameters(SANE_FRAME_RED, 8, 1, -1, 1, false), Bytes({1, 2})},
                   {FrameParameters(SANE_FRAME_GREEN, 8, 1, -1, 1, false), Bytes({1})}},
                  "The scan ended after 1 of 2 lines.");
}

TEST(ScanPictureAssembler, AnUnknownHeightGrowsUpToThePictureLimit) {
  TScanPictureAssembler assembler;
  assembler.BeginFrame(FrameParameters(SANE_FRAME_GRAY, 8, 1, -1, 1));
  // With one byte per line, this many bytes give a page of exactly the greatest height allowed.
  const std::vector<uint8_t> lines(size_t(kMaxPictureSide), 0);
  assembler.AddData(lines);
  // Without a known height there is no total to measure progress against, so it stays at 0.
  EXPECT_EQ(assembler.Percent(), 0);
  const uint8_t one = 0;
  try {
    assembler.AddData(std::span<const uint8_t>(&one, 1));
    ADD_FAILURE() << "grew past the limit";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(ToUtf8(e.Message()), "Image too large (1 x 30001 pixels).");
  }
}

}  // namespace
}  // namespace glyphtide
