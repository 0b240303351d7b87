// The Top DICT and Private DICT readers of a font entry, and what a Top
// DICT points at: CharStrings, FDArray, FDSelect and charset.
#include <cmath>
#include <vector>

#include "fontdata/font_exception.h"
#include "fontdata/warning_collector.h"
#include "foundation/rounding.h"
#include "tables/cff/cff_font.h"

namespace glyphtide {

namespace {

// Charsets 0, 1 and 2 are the predefined ones.
constexpr int64_t kLastPredefinedCharset = 2;

// The operands of one DICT operator, at most 48.
class TDictOperands {
 public:
  // The limit is tested before the value is stored, so the list never grows beyond
  // kCFFMaxOperands.
  void Push(double aValue) {
    if (fValues.size() >= kCFFMaxOperands) RaiseFontException(u"Too many DICT operands");
    fValues.push_back(aValue);
  }
  void Clear() { fValues.clear(); }
  size_t Count() const { return fValues.size(); }
  // Operand aIndex, rounded; missing operands raise.
  int64_t Integer(size_t aIndex, std::string_view aOperator) const {
    // Operands are kept as doubles, so a real number is accepted where an integer is expected;
    // llround takes halves away from zero, 2.5 to 3.
    return std::llround(Value(aIndex, aOperator));
  }
  double Value(size_t aIndex, std::string_view aOperator) const {
    if (aIndex >= fValues.size())
      RaiseFontExceptionFmt(u"Missing operands of the DICT operator %s", {FromLatin1(aOperator)});
    return fValues[aIndex];
  }

 private:
  std::vector<double> fValues;
};

// Reads a number starting with aB0 into aOperands; false when aB0 is no number.
bool ReadNumber(uint8_t aB0, TFontReader& aReader, TDictOperands& aOperands) {
  if (aB0 == 30) {
    aOperands.Push(ReadCFFDictReal(aReader));
    return true;
  }
  if (aB0 == 28 || aB0 == 29 || (aB0 >= 32 && aB0 <= 254)) {
    aOperands.Push(ReadCFFDictInteger(aB0, aReader));
    return true;
  }
  return false;
}

// The escape's second byte.
uint8_t ReadEscaped(TFontReader& aReader) {
  const uint8_t b1 = aReader.ReadUInt8();
  if (aReader.Failed()) RaiseFontExceptionFmt(u"Wrong DICT byte %d", {kCFFEscape});
  return b1;
}

bool IsFontDictOperator(TCFFTopDictOperator aOperator) {
  return aOperator == tdoFontName || aOperator == tdoFontMatrix || aOperator == tdoPrivate;
}

}  // namespace

// Operands gather until an operator consumes them. Offsets are only noted in top during the loop,
// because operators may come in any order while the data behind them must load in a fixed one. The
// Private DICT is the exception: it is read as soon as its operator appears.
void TCFFFontEntry::LoadFromStream(const TFontReader& aFontReader, std::span<const uint8_t> aDict,
                                   bool aIsFontDict) {
  LogDebug(u"######### BEGIN LOADING TOP DICT");
  TFontReader dict(aDict.data(), aDict.size());
  TDictOperands operands;
  TCFFTopDICT top;
  while (!dict.AtEnd()) {
    const uint8_t b0 = dict.ReadUInt8();
    if (ReadNumber(b0, dict, operands)) continue;
    TCFFTopDictOperator op = tdoUnknown;
    if (b0 == kCFFEscape) {
      const uint8_t b1 = ReadEscaped(dict);
      // Two-byte operators share one number space with the one-byte ones: escape followed by 7 is
      // looked up as 1207.
      op = CFFTopDictOperatorOf(1200 + b1);
      if (op == tdoUnknown) RaiseFontExceptionFmt(u"Wrong DICT bytes %d %d", {int(b0), int(b1)});
    } else {
      op = CFFTopDictOperatorOf(b0);
      if (op == tdoUnknown) continue;  // passed over; its operands stay
    }
    const std::string_view name = CFFTopDictOperatorName(op);
    LogDebug(u"Processing operator: \"%s\" - Items on stack: %d",
             {FromLatin1(name), static_cast<long long>(operands.Count())});
    // The operands are cleared here too, as the continue skips the clearing at the end of the loop
    // and they would otherwise become operand 0 and up of the next operator.
    if (aIsFontDict && !IsFontDictOperator(op)) {
      TWarningCollector::AddFmt(u"The CFF font DICT operator %s is ignored", {FromLatin1(name)});
      operands.Clear();
      continue;
    }
    switch (op) {
      case tdoVersion:
        fVersion = fParent->GetStringBySID(static_cast<int32_t>(operands.Integer(0, name)));
        break;
      case tdoFontName:
        fFontName = fParent->GetStringBySID(static_cast<int32_t>(operands.Integer(0, name)));
        break;
      case tdoIsFixedPitch:
        fIsFixedPitch = operands.Integer(0, name) == 1;
        break;
      case tdoItalicAngle:
        fItalicAngle = operands.Value(0, name);
        break;
      case tdoUnderlinePosition:
        fUnderlinePosition = static_cast<int32_t>(operands.Integer(0, name));
        break;
      case tdoUnderlineThickness:
        fUnderlineThickness = static_cast<int32_t>(operands.Integer(0, name));
        break;
      case tdoCharstringType:
        fCharStringType = static_cast<int32_t>(operands.Integer(0, name));
        break;
      case tdoFontMatrix: {
        double values[6];
        for (size_t i = 0; i < 6; ++i) values[i] = operands.Value(i, name);
        ApplyFontMatrix(values);
        break;
      }
      case tdoCharset:
        top.fOffsetCharSet = operands.Integer(0, name);
        break;
      case tdoCharStrings:
        top.fOffsetCharStrings = operands.Integer(0, name);
        break;
      case tdoFDArray:
      case tdoFDSelect:
        // ROS sets fIsCID, so it has to precede both of these operators in the DICT.
        if (!fIsCID) RaiseError(u"CFF font not marked containing CID data, yet an FDSelect operator exists");
        (op == tdoFDArray ? top.fOffsetFDArray : top.fOffsetFDSelect) = operands.Integer(0, name);
        break;
      case tdoPrivate:
        // Operand 0 is the size and operand 1 the offset from the start of the whole font, which
        // is why aFontReader is passed and not the DICT's reader.
        ReadPrivateDict(aFontReader, operands.Integer(0, name), operands.Integer(1, name));
        break;
      case tdoROS:
        fIsCID = true;
        break;
      default:
        break;
    }
    operands.Clear();
  }
  // Font DICTs stop here. Since their FDArray operators are ignored above, an FDArray cannot nest
  // inside another.
  if (!aIsFontDict) LoadReferencedData(aFontReader, top);
}

// The six values come column by column: the first pair fills column 0, the second column 1, and
// the last is the translation in column 2. Scaling by UnitsPerEm gives charstring units to font
// units: 0.001 at 1000 units per em becomes 1. UnitsPerEm must therefore be set on the font before
// loading.
void TCFFFontEntry::ApplyFontMatrix(const double (&aValues)[6]) {
  TCM matrix;
  matrix[0][0] = aValues[0];
  matrix[1][0] = aValues[1];
  matrix[0][1] = aValues[2];
  matrix[1][1] = aValues[3];
  matrix[0][2] = aValues[4];
  matrix[1][2] = aValues[5];
  TCM scale;
  MatrixScale(scale, fParent->UnitsPerEm(), fParent->UnitsPerEm());
  Matrix2 = MatrixMultiply(scale, matrix);
  MatrixRoundElements(Matrix2);
  fHasFontMatrix = true;
}

// The order matters. GlyphCount() is the number of charstrings, so CharStrings load first;
// FDSelect is checked against the number of font DICTs, so FDArray precedes it; the charset needs
// the glyph count as well. An offset of 0 means the operator was absent, and that part is skipped.
void TCFFFontEntry::LoadReferencedData(const TFontReader& aFontReader, const TCFFTopDICT& aTopDict) {
  auto at = [&](int64_t aOffset) {
    // The sign is tested first, as a negative offset cast to unsigned would turn into a huge one.
    if (aOffset < 0 || static_cast<uint64_t>(aOffset) > aFontReader.Size())
      RaiseFontExceptionFmt(u"CFF offset %d outside the table", {aOffset});
    return aFontReader.SubReaderFrom(static_cast<size_t>(aOffset));
  };
  if (aTopDict.fOffsetCharStrings > 0) {
    TFontReader reader = at(aTopDict.fOffsetCharStrings);
    fCharStrings.LoadFromStream(reader);
  }
  if (aTopDict.fOffsetFDArray > 0) {
    TFontReader reader = at(aTopDict.fOffsetFDArray);
    fFDArray.LoadFromStream(aFontReader, reader);
  }
  if (aTopDict.fOffsetFDSelect > 0) {
    TFontReader reader = at(aTopDict.fOffsetFDSelect);
    fFDSelect.LoadFromStream(reader, GlyphCount(), fFDArray.GetCount());
  }
  // Values 0 to 2 select a predefined charset and are not positions in the font, so nothing is
  // read for them.
  if (aTopDict.fOffsetCharSet > kLastPredefinedCharset) {
    TFontReader reader = at(aTopDict.fOffsetCharSet);
    fCharSet.LoadFromStream(reader, GlyphCount(), fIsCID);
  }
}

void TCFFFontEntry::ReadPrivateDict(const TFontReader& aFontReader, int64_t aSize, int64_t aOffset) {
  if (aSize == 0) return;
  // The size is compared with what remains after the offset, so no sum can overflow. In a font of
  // 100 bytes, offset 90 allows size 10 but not 11. The offset is tested first, which keeps the
  // subtraction from going below zero.
  if (aSize < 0 || aOffset < 0 || static_cast<uint64_t>(aOffset) > aFontReader.Size() ||
      static_cast<uint64_t>(aSize) > aFontReader.Size() - static_cast<uint64_t>(aOffset))
    RaiseFontException(u"The CFF Private DICT lies outside the table");
  fStartOfPrivateDict = aOffset;
  TFontReader dict = aFontReader.SubReader(static_cast<size_t>(aOffset), static_cast<size_t>(aSize));
  TDictOperands operands;
  while (!dict.AtEnd()) {
    const uint8_t b0 = dict.ReadUInt8();
    if (ReadNumber(b0, dict, operands)) continue;
    TCFFPrivateDictOperator op = pdoUnknown;
    if (b0 == kCFFEscape) {
      const uint8_t b1 = ReadEscaped(dict);
      op = CFFPrivateDictOperatorOf(1200 + b1);
      if (op == pdoUnknown) RaiseFontExceptionFmt(u"Wrong DICT bytes %d %d", {int(b0), int(b1)});
      if (op == pdo12_15) FontTraceFmt(u"Invalid DICT bytes %d %d", {int(b0), int(b1)});
    } else {
      op = CFFPrivateDictOperatorOf(b0);
      // Stricter than the Top DICT loop, which passes over an unknown one-byte operator: here it
      // raises.
      if (op == pdoUnknown) RaiseFontExceptionFmt(u"Wrong DICT byte %d", {int(b0)});
    }
    switch (op) {
      case pdoBlueValues:
        LogDebug(u"Reading blue values");
        break;
      case pdoBlueScale:
        fBlueScale = operands.Value(0, "BlueScale");
        break;
      case pdoForceBold:
        fForceBold = operands.Integer(0, "ForceBold") == 1;
        break;
      case pdoDefaultWidthX:
        fDefaultWidthX = static_cast<int32_t>(operands.Integer(0, "defaultWidthX"));
        break;
      case pdoNominalWidthX:
        fNominalWidthX = static_cast<int32_t>(operands.Integer(0, "nominalWidthX"));
        break;
      case pdoSubrs: {
        // Subrs counts from the start of the Private DICT, not of the font: a DICT at 1000 with
        // Subrs 50 has its subroutines at 1050.
        const int64_t offset = aOffset + operands.Integer(0, "Subrs");
        if (offset < 0 || static_cast<uint64_t>(offset) >= aFontReader.Size())
          RaiseFontException(u"The CFF local subroutines lie outside the table");
        TFontReader reader = aFontReader.SubReaderFrom(static_cast<size_t>(offset));
        fSubr.LoadFromStream(reader);
        // The bias depends on the charstring type, so fCharStringType must hold its value before
        // the Private DICT is read.
        fSubr.CalculateBias(fCharStringType);
        break;
      }
      default:
        break;
    }
    operands.Clear();
  }
}

void TCFFFDArray::LoadFromStream(const TFontReader& aFontReader, TFontReader& aReader) {
  fEntries.clear();
  for (const std::span<const uint8_t> item : ReadCFFIndexItems(aReader)) {
    auto entry = std::make_unique<TCFFFontEntry>(fParent);
    // Set before loading, because the entry's Private DICT uses the type for its subroutine bias.
    // It comes from the font entry that owns this array, or is 2 when there is no owner.
    entry->fCharStringType = fEntry != nullptr ? fEntry->fCharStringType : 2;
    entry->LoadFromStream(aFontReader, item, true);
    fEntries.push_back(std::move(entry));
  }
}

void TCFFFDArray::SaveToStream(TCFFBytes&) const { RaiseError(u"Not supported!"); }

}  // namespace glyphtide
