/*
 * Keeps a list of code point ranges, fills it from Blocks.txt lines and answers which range holds
 * a value. CalculateBlockSizes walks the character database once to count named characters per
 * block, and IsUndefinedCodepoint relies on the flag and last character this leaves behind, so the
 * count has to follow each load. The fixed symbol and legacy views live outside the list and are
 * untouched by loading or Extend.
 */
#include "fontdata/unicode_blocks.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "fontdata/data_file_text.h"
#include "fontdata/unicode_names.h"
#include "foundation/file_streams.h"

namespace glyphtide {

// Expects ascending code points, since LastChar is simply the latest one. Every call after the
// first overwrites CharNameLast, so a block with a single character has only CharNameFirst.
void TUnicodeBlock::MarkKnownChar(int32_t aCodePoint, const TText& aName) {
  (Size == 0 ? CharNameFirst : CharNameLast) = aName;
  ++Size;
  LastChar = aCodePoint;
}

void TUnicodeBlock::CalcSizeAndKnown() {
  // A block listed only by a First and a Last entry, or a private-use one, has no name per
  // character, so its length comes from the range: Hangul Syllables, with AC00 and D7A3, gives
  // 0xD7A4 - 0xAC00 = 11172.
  if (Size < 3 || StartCode == 0xE000 || StartCode == 0xF0000 || StartCode == 0x100000) {
    HasKnownUnicodeNames = false;
    // 64 bits keep the + 1 from overflowing when the end is INT32_MAX.
    const int64_t count = static_cast<int64_t>(LastChar > 0 ? LastChar : EndCode) + 1 - StartCode;
    CharCount = static_cast<int32_t>(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX));
  } else {
    CharCount = Size;
  }
}

TUnicodeBlocks::TUnicodeBlocks()
    : fSymbolUnicodeBlockBefore(std::make_unique<TUnicodeBlock>(0, 0xEFFF, u"Reserved")),
      fSymbolUnicodeBlock(std::make_unique<TUnicodeBlock>(0xF000, 0xF0FF, u"Symbol", 224)),
      fSymbolUnicodeBlockAfter(std::make_unique<TUnicodeBlock>(0xF100, 0xFFFF, u"Reserved")),
      fNonUnicodeBlock(std::make_unique<TUnicodeBlock>(0, 255, u"ANSI character set", 256)),
      fPRCBlock(std::make_unique<TUnicodeBlock>(0, 0xFFFF, u"Simplified Chinese", 24068)),
      fBig5Block(std::make_unique<TUnicodeBlock>(0, 0xFFFF, u"Traditional Chinese", 19849)),
      fWansungBlock(std::make_unique<TUnicodeBlock>(0, 0xFFFF, u"Korean", 17364)),
      fAdobeWestern2UnicodeBlock(std::make_unique<TUnicodeBlock>(0, 244, u"Adobe Western 2", 245)) {}

void TUnicodeBlocks::LoadFromFile(const std::filesystem::path& aFilename) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(aFilename, error)) return;
  TFileStream data(aFilename, fmOpenRead);
  LoadFromStream(data);
}

void TUnicodeBlocks::LoadFromStream(TStream& aData) { ParseBlocks(ReadDataFileLines(aData)); }

void TUnicodeBlocks::ParseBlocks(const std::vector<TText>& aLines) {
  fItems.clear();
  for (const TText& line : aLines) {
    TTextView rest = line;
    const size_t dots = rest.find(u"..");
    // A line without dots is taken whole as the start, which leaves comments and blank lines to
    // the test below. An unreadable code becomes 0 and does not drop the line.
    const TTextView start = dots == TTextView::npos ? std::exchange(rest, TTextView()) : rest.substr(0, dots);
    if (dots != TTextView::npos) rest.remove_prefix(dots + 2);
    if (start.empty() || start.front() == u'#') continue;
    const TTextView end = TrimDataFieldLeft(CutDataField(rest, u';'));
    fItems.push_back(std::make_unique<TUnicodeBlock>(DataFieldHex(start).value_or(0), DataFieldHex(end).value_or(0),
                                                     TText(TrimDataField(rest))));
  }
}

TUnicodeBlock* TUnicodeBlocks::GetUnicodeBlock(int64_t aValue) const {
  for (const auto& block : fItems) {
    if (block->StartCode <= aValue && aValue <= block->EndCode) return block.get();
  }
  return nullptr;
}

TUnicodeBlock* TUnicodeBlocks::GetUnicodeBlockByValue(int64_t aValue, TUnicodeBlock* aCurrentBlock,
                                                      bool aIsSymbol) const {
  if (aIsSymbol) {
    if (aValue >= 1 && aValue <= 0xEFFF) return fSymbolUnicodeBlockBefore.get();
    if (aValue >= 0xF000 && aValue <= 0xF0FF) return fSymbolUnicodeBlock.get();
    if (aValue >= 0xF100 && aValue <= 0xFFFF) return fSymbolUnicodeBlockAfter.get();
    return nullptr;
  }
  // A caller that walks ascending values hands back the last result and skips the list search
  // while it stays inside that block.
  if (aCurrentBlock && aCurrentBlock->StartCode <= aValue && aValue <= aCurrentBlock->EndCode) return aCurrentBlock;
  return GetUnicodeBlock(aValue);
}

void TUnicodeBlocks::CalculateBlockSizes(const TUnicodeNames& aUnicodeNames) {
  for (const auto& block : fItems) {
    // CalcSizeAndKnown only ever clears this flag, so each recount has to start from true.
    block->HasKnownUnicodeNames = true;
    block->Size = 0;
    block->LastChar = 0;
    block->CharNameFirst.clear();
    block->CharNameLast.clear();
  }
  TUnicodeBlock* block = nullptr;
  for (const TUnicodeMapping& mapping : aUnicodeNames.Items()) {
    if (mapping.IsControl()) continue;
    block = GetUnicodeBlockByValue(mapping.UnicodeValue, block, false);
    if (block) block->MarkKnownChar(mapping.UnicodeValue, mapping.UnicodeName);
  }
  for (const auto& item : fItems) item->CalcSizeAndKnown();
}

void TUnicodeBlocks::Extend(const TUnicodeBlocks& aBlocksSource) {
  std::vector<std::unique_ptr<TUnicodeBlock>> items;
  int64_t next = 0;
  for (const auto& source : aBlocksSource.fItems) {
    // next is the first code not yet covered: after 0000..007F it is 0x80, so a block starting at
    // 0x100 is preceded by a Reserved one of 128 codes.
    if (source->StartCode > next) {
      const int32_t start = static_cast<int32_t>(next);
      const int32_t end = source->StartCode - 1;
      items.push_back(std::make_unique<TUnicodeBlock>(start, end, u"Reserved", end - start + 1));
    }
    items.push_back(
        std::make_unique<TUnicodeBlock>(source->StartCode, source->EndCode, source->BlockName, source->Size));
    next = std::max<int64_t>(next, static_cast<int64_t>(source->EndCode) + 1);
  }
  // Replaced only after the walk, so aBlocksSource may be this same object.
  fItems = std::move(items);
}

bool TUnicodeBlocks::IsUndefinedCodepoint(int64_t aValue, const TUnicodeNames* aUnicodeNames) const {
  if (fItems.empty()) return false;
  const TUnicodeBlock* block = GetUnicodeBlock(aValue);
  if (!block) return true;
  if (block->HasKnownUnicodeNames) {
    if (!aUnicodeNames) return false;
    const TUnicodeMapping* mapping = aUnicodeNames->GetUnicodeCodePointInfo(static_cast<int32_t>(aValue));
    return !mapping || mapping->IsControl();
  }
  // Hangul Syllables ends at D7AF but its last entry is D7A3, so D7A4 is undefined. With nothing
  // counted LastChar is 0 and no value of the block is reported.
  return block->LastChar > 0 && aValue > block->LastChar;
}

}  // namespace glyphtide
