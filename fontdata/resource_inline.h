// Resources carried inside the program. A single resource holds one byte
// stream as it is; a resource group holds an archive of named entries that
// is stored packed with zlib. Both keep their payload in a memory stream and
// come from a stored form: a signature of 64 bytes, then the payload.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/streams.h"

namespace glyphtide {

// The payload of a single resource.
class TqvcResource : public TObjectEx {
 public:
  TqvcResource() : fMemoryStream(std::make_unique<TMemoryStream>()) {}

  TMemoryStream& MemoryStream() const { return *fMemoryStream; }

  std::function<void()> fOnChange;

 private:
  std::unique_ptr<TMemoryStream> fMemoryStream;
};

// The unpacked archive of a resource group.
class TqvcResourceGroup : public TqvcResource {};

// The text that a corrupt stored form leaves in the payload, after its
// 16-bit length.
inline constexpr char kCorruptResourceText[] = "Corrupt resource data.";

class TqvcResourceInline : public TObjectEx {
 public:
  // The signature texts, blank-padded to 63 characters.
  static const std::string& Signature();

  explicit TqvcResourceInline(TText aName = {});
  ~TqvcResourceInline() override = default;

  const TText& Name() const { return fName; }

  TqvcResource& Resource() const { return *fqvcResource; }
  // Copies the whole payload of aResource, not the object.
  void SetResource(const TqvcResource& aResource);

  // Reads the stored form. A stored form without a valid signature leaves
  // the corrupt-data text as payload and raises nothing; a damaged packed
  // payload raises EZDecompressionError or EReadError.
  void ReadData(TStream& aData);
  // Writes the stored form of the payload.
  void WriteData(TStream& aData) const;

 protected:
  TqvcResourceInline(TText aName, std::unique_ptr<TqvcResource> aResource);
  virtual void Changed() {}
  virtual bool IsGroup() const { return false; }

 private:
  TText fName;
  std::unique_ptr<TqvcResource> fqvcResource;
};

class TqvcResourceGroupInline : public TqvcResourceInline {
 public:
  static const std::string& Signature();

  explicit TqvcResourceGroupInline(TText aName = {});

  TqvcResourceGroup& Resource() const { return static_cast<TqvcResourceGroup&>(TqvcResourceInline::Resource()); }

  // Copies the entry named aResourceName (ASCII letters compared without
  // case; the first match wins) into aResourceStream, which is emptied
  // first and left positioned after the copied bytes. Raises "Resource X
  // not found." when the archive has no such entry or is no valid archive.
  void SaveResourceToStream(TTextView aResourceName, TStream& aResourceStream) const;

 protected:
  bool IsGroup() const override { return true; }
};

}  // namespace glyphtide
