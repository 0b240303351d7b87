// TrueType/OpenType collection files ('ttcf'): validation, the list of
// the faces with their names, and the chosen faces written out as single
// font files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "fontdata/general_font_info.h"
#include "fontdata/font_exception.h"
#include "foundation/streams.h"

namespace glyphtide {

class TProgressThreadEx;

class TTrueTypeCollection : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  using TNotifyProgressEvent =
      std::function<void(TTrueTypeCollection& aSender, const TText& aProgressTitle, int32_t aProgressPercentage)>;

  // The largest face count taken: a face index of FreeType is 16 bits.
  static constexpr uint32_t kMaxFonts = 65535;
  static constexpr uint32_t kCollectionTag = 0x74746366;  // 'ttcf'

  TTrueTypeCollection();
  ~TTrueTypeCollection() override;

  // A regular file of at least 200 bytes with the tag 'ttcf', version 1.0
  // or 2.0, 1 to kMaxFonts faces whose offsets fit the file (aNumFonts := the
  // count; 0 when not a collection). Never raises.
  static bool IsValidTrueTypeCollection(const std::filesystem::path& aFilename, uint32_t& aNumFonts);

  // The face offsets of a collection at the stream's start (tag, version,
  // 1 to kMaxFonts faces, the offset array inside the stream); empty when
  // it is not one. A face's offset is not checked.
  static std::vector<uint32_t> ReadFaceOffsets(TStream& aFontStream);
  // The end of the header and its offset array: no face starts before it.
  static int64_t HeaderEnd(size_t aNumFonts);

  // Fill the face list (one record per face, all sharing the joined
  // registry name). A file that is not a collection gives an empty list; a
  // face whose tables run past the end raises "This is not a valid font
  // file." with the faces before it listed. The file is closed at once.
  void ExtractFontInfoFromFile(const std::filesystem::path& aFilename);
  void ExtractFontInfoFromStream(TStream& aFontStream);

  // Writes each face whose record in the list is Selected to aDestFolder /
  // aDestPrefixFilename + index + ".ttf" (the list must come from a listing
  // of the same file). Stops without error when the calling thread is
  // terminated; nothing is written when no face is selected.
  void SaveExtractedTrueTypeFontsToFileFromFile(const std::filesystem::path& aFilename,
                                                const std::filesystem::path& aDestFolder,
                                                TTextView aDestPrefixFilename);
  void SaveExtractedTrueTypeFontsToFileFromStream(TStream& aFontStream, const std::filesystem::path& aDestFolder,
                                                  TTextView aDestPrefixFilename);

  int64_t FontDataSize() const { return FFontDataSize; }
  TGeneralFontInfoList& GeneralFontInfoList() const { return *TheGeneralFontInfoList; }

  TNotifyProgressEvent OnProgress;
  // Not owned; its termination stops an extraction.
  TProgressThreadEx* CallingThread = nullptr;

 private:
  bool CallerTerminated() const;
  void Progress(const TText& aTitle, int32_t aPercentage);

  int64_t FFontDataSize = 0;
  std::unique_ptr<TGeneralFontInfoList> TheGeneralFontInfoList;
};

}  // namespace glyphtide
