// Unicode blocks from Blocks.txt, with the count of named characters per
// block, and the fixed views that symbol and legacy fonts are shown in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "foundation/streams.h"

namespace glyphtide {

class TUnicodeNames;

class TUnicodeBlock {
 public:
  TUnicodeBlock() = default;
  TUnicodeBlock(int32_t aStartCode, int32_t aEndCode, TText aBlockName, int32_t aSize = 0)
      : StartCode(aStartCode), EndCode(aEndCode), BlockName(std::move(aBlockName)), Size(aSize) {}

  // Counts one named character of the block.
  void MarkKnownChar(int32_t aCodePoint, const TText& aName);
  // Settles HasKnownUnicodeNames and CharCount after the counting.
  void CalcSizeAndKnown();

  TText CharNameFirst;
  TText CharNameLast;
  int32_t StartCode = 0;
  int32_t EndCode = 0;
  int32_t LastChar = 0;
  TText BlockName;
  int32_t Size = 0;
  int32_t CharCount = 0;
  bool HasKnownUnicodeNames = false;
};

class TUnicodeBlocks : public TObjectEx {
 public:
  TUnicodeBlocks();

  // Nothing happens when the file does not exist.
  void LoadFromFile(const std::filesystem::path& aFilename);
  void LoadFromStream(TStream& aData);

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TUnicodeBlock& operator[](int32_t aIndex) const { return *fItems[aIndex]; }
  void Clear() { fItems.clear(); }

  // The first block in list order that holds the value, or none.
  TUnicodeBlock* GetUnicodeBlock(int64_t aValue) const;
  // For symbol fonts one of the three symbol views (none for 0 and above
  // FFFF); otherwise aCurrentBlock when it holds the value, else
  // GetUnicodeBlock.
  TUnicodeBlock* GetUnicodeBlockByValue(int64_t aValue, TUnicodeBlock* aCurrentBlock, bool aIsSymbol) const;

  // Counts the named, non-control characters of the database per block.
  void CalculateBlockSizes(const TUnicodeNames& aUnicodeNames);
  // Rebuilds this list as a copy of aBlocksSource with every gap before and
  // between its blocks filled by a "Reserved" block.
  void Extend(const TUnicodeBlocks& aBlocksSource);

  // False without blocks; true outside every block; inside a block with
  // known names, true when the database has no entry or a control
  // character; otherwise true after the block's last named character.
  bool IsUndefinedCodepoint(int64_t aValue, const TUnicodeNames* aUnicodeNames) const;

  const TUnicodeBlock& PRCBlock() const { return *fPRCBlock; }
  const TUnicodeBlock& Big5Block() const { return *fBig5Block; }
  const TUnicodeBlock& WansungBlock() const { return *fWansungBlock; }
  const TUnicodeBlock& AdobeWestern2UnicodeBlock() const { return *fAdobeWestern2UnicodeBlock; }
  const TUnicodeBlock& NonUnicodeBlock() const { return *fNonUnicodeBlock; }

 private:
  void ParseBlocks(const std::vector<TText>& aLines);

  std::vector<std::unique_ptr<TUnicodeBlock>> fItems;
  std::unique_ptr<TUnicodeBlock> fSymbolUnicodeBlockBefore;
  std::unique_ptr<TUnicodeBlock> fSymbolUnicodeBlock;
  std::unique_ptr<TUnicodeBlock> fSymbolUnicodeBlockAfter;
  std::unique_ptr<TUnicodeBlock> fNonUnicodeBlock;
  std::unique_ptr<TUnicodeBlock> fPRCBlock;
  std::unique_ptr<TUnicodeBlock> fBig5Block;
  std::unique_ptr<TUnicodeBlock> fWansungBlock;
  std::unique_ptr<TUnicodeBlock> fAdobeWestern2UnicodeBlock;
};

// The process-wide block list, none while the font data are not created.
const TUnicodeBlocks* UnicodeBlocks();

}  // namespace glyphtide
