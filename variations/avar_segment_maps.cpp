/*
 * Converts between the bytes of an avar table and the value maps of the used axes. Reading checks
 * length, major version and axis count, parses every map into a local list and only then hands the
 * maps to the axes, so a truncated table cannot leave some axes loaded and others not. Writing
 * emits the header and the maps in the order of UsedAxes. That order is the only link between a
 * map and its axis, since the table holds no axis tags.
 */
#include "variations/avar_segment_maps.h"

#include "fontdata/warning_collector.h"
#include "variations/variation_axes.h"

namespace glyphtide {

namespace {

constexpr size_t kHeaderBytes = 8;
constexpr size_t kPairBytes = 4;

uint16_t UInt16At(std::span<const uint8_t> aBytes, size_t aOffset) {
  return static_cast<uint16_t>((aBytes[aOffset] << 8) | aBytes[aOffset + 1]);
}

void AppendUInt16(std::vector<uint8_t>& aBytes, uint16_t aValue) {
  aBytes.push_back(static_cast<uint8_t>(aValue >> 8));
  aBytes.push_back(static_cast<uint8_t>(aValue & 0xFF));
}

// The maps of the table, or false when one passes the end.
bool ParseMaps(std::span<const uint8_t> aTable, size_t aCount, std::vector<TAvarSegmentMap>& aMaps) {
  size_t offset = kHeaderBytes;
  for (size_t k = 0; k < aCount; ++k) {
    // The offset never passes the end, so this unsigned subtraction cannot wrap. That relies on
    // the caller having checked that the header's 8 bytes are there.
    if (aTable.size() - offset < 2) return false;
    const size_t pairs = UInt16At(aTable, offset);
    offset += 2;
    // Checked before the map is allocated and read: with 10 bytes left there is room for 2 whole
    // pairs, so a count of 3 is refused.
    if ((aTable.size() - offset) / kPairBytes < pairs) return false;
    TAvarSegmentMap map(pairs);
    for (TAvarAxisValueMap& pair : map) {
      // The cast brings back the sign: the bytes C0 00 become -16384, which is -1.0 in the table's
      // 2.14 fixed-point format.
      pair.fromCoordinate = static_cast<int16_t>(UInt16At(aTable, offset));
      pair.toCoordinate = static_cast<int16_t>(UInt16At(aTable, offset + 2));
      offset += kPairBytes;
    }
    aMaps.push_back(std::move(map));
  }
  return true;
}

}  // namespace

bool ReadAvarSegmentMaps(std::span<const uint8_t> aTable, TVariationAxes& aAxes) {
  if (aTable.size() < kHeaderBytes) {
    TWarningCollector::AddFmt(u"avar table of %d bytes is too short; ignored", {static_cast<int32_t>(aTable.size())});
    return false;
  }
  const uint16_t majorVersion = UInt16At(aTable, 0);
  if (majorVersion != 1) {
    TWarningCollector::AddFmt(u"avar table version %d is not supported; ignored", {int32_t{majorVersion}});
    return false;
  }
  aAxes.RebuildIds();
  const std::vector<TVariationAxis*> used = aAxes.UsedAxes();
  const uint16_t axisCount = UInt16At(aTable, 6);
  // This equality also makes the indexing of maps by used axis below valid.
  if (axisCount != used.size()) {
    TWarningCollector::AddFmt(u"avar table has %d segment maps for %d axes; ignored",
                              {int32_t{axisCount}, static_cast<int32_t>(used.size())});
    return false;
  }
  std::vector<TAvarSegmentMap> maps;
  if (!ParseMaps(aTable, axisCount, maps)) {
    TWarningCollector::Add(u"avar table ends inside a segment map; ignored");
    return false;
  }
  for (size_t k = 0; k < used.size(); ++k) used[k]->LoadValueMaps(maps[k]);
  return true;
}

std::vector<uint8_t> WriteAvarSegmentMaps(const TVariationAxes& aAxes) {
  const std::vector<TVariationAxis*> used = aAxes.UsedAxes();
  std::vector<uint8_t> bytes;
  AppendUInt16(bytes, 1);
  AppendUInt16(bytes, 0);
  // The reserved word; it puts axisCount at offset 6, where the reader looks for it.
  AppendUInt16(bytes, 0);
  AppendUInt16(bytes, static_cast<uint16_t>(used.size()));
  for (const TVariationAxis* axis : used) {
    const TAvarSegmentMap map = axis->SaveValueMaps();
    AppendUInt16(bytes, static_cast<uint16_t>(map.size()));
    for (const TAvarAxisValueMap& pair : map) {
      AppendUInt16(bytes, static_cast<uint16_t>(pair.fromCoordinate));
      AppendUInt16(bytes, static_cast<uint16_t>(pair.toCoordinate));
    }
  }
  return bytes;
}

}  // namespace glyphtide
