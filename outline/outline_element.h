// One element of an outline: a path owning one contour, or a component
// owning one composite member. Elements are made, ordered and freed only by
// their element list (outline_elements.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "fontdata/double_rect.h"
#include "fontdata/enum_set.h"
#include "fontdata/font_records.h"
#include "fontdata/matrix.h"
#include "foundation/exceptions.h"
#include "foundation/string_list.h"
#include "geometry/contour.h"
#include "outline/composite_member.h"

namespace glyphtide {

class IOutlinePathSink;
class TCoordinateList;
class TMemberWalk;
class TOutlineContours;
class TOutlineElements;
class TOutlinePath;
class TOutlineComponent;
class TStream;

// Stored as the element type byte of the element streams.
enum class TElementType : uint8_t { etPath = 0, etComponent = 1 };
using enum TElementType;
using TElementTypes = TEnumSet<TElementType>;

enum class TElementFlag : uint8_t { efSelected, efMarkedForDeletion };
using enum TElementFlag;
using TElementFlags = TEnumSet<TElementFlag>;

class TOutlineElement : public TObjectEx {
 public:
  TOutlineElement(TOutlineElements* aParent, TElementType aType) : fParent(aParent), fType(aType) {}
  TOutlineElement(const TOutlineElement&) = delete;
  TOutlineElement& operator=(const TOutlineElement&) = delete;

  TOutlineElements* fParent;  // the owning list; not owned
  TElementFlags Flags;
  int32_t fElementIndex = 0;  // as last numbered by ForceValidIndexes
  int32_t fRevertIndex = 0;   // read back from an index stream

  int32_t ElementIndex() const { return fElementIndex; }
  bool Selected() const { return Flags.Contains(efSelected); }
  TOutlinePath* AsPath();
  TOutlineComponent* AsComponent();
  const TOutlinePath* AsPath() const;
  const TOutlineComponent* AsComponent() const;
  void MarkForDeletion() { Flags.Include(efMarkedForDeletion); }
  void MarkSelected() { Flags.Include(efSelected); }
  void ClearFlags() { Flags = {}; }
  void MoveElement(double aX, double aY);
  // Tells the list that this element changed.
  void Changed();

  TElementType ElementType() const { return fType; }
  // The plain record (no type byte) and the universal record (type byte first).
  virtual void LoadFromStream(TStream& aStream) = 0;
  virtual void SaveToStream(TStream& aStream) const = 0;
  virtual void SaveToStreamUniversal(TStream& aStream) const = 0;
  // GLIF lines of a contour or a component.
  virtual void ExportToUFO(TStringList& aOutput) const = 0;
  // Appends this element with its members resolved to paths or contours.
  virtual void CopyDecomposed(TOutlineElements& aDest, TMemberWalk& aWalk) const = 0;
  virtual void CopyDecomposed(TOutlineContours& aDest, TMemberWalk& aWalk) const = 0;
  // Appends paths, and components of glyphs without members, under aMatrix.
  virtual void AddFlattened(TOutlineElements& aDest, const TCM& aMatrix, TMemberWalk& aWalk) const = 0;
  virtual void TransMatrix(const TCM& aMatrix) = 0;
  virtual void SetBezierCurve(TBezierCurve /*aBezierCurve*/, double /*aTolerance*/) {}
  virtual void OptimizeContour(double /*aTolerance*/) {}
  virtual void ChangeContourDirection() = 0;
  virtual void RoundCoordinates() = 0;
  virtual void RoundCoordinatesEx(int32_t aDecimals) = 0;
  virtual void ToggleOpenContour() {}
  virtual void AddToPath(IOutlinePathSink& aPathDataClosed, IOutlinePathSink& aPathDataOpen,
                         const TOutlineDrawOptions& aOptions, const TCM& aMatrix, TMemberWalk& aWalk) const = 0;
  // Paths of the same point count; components of the same glyph.
  virtual bool CompatibleBasic(const TOutlineElement& aElement) const = 0;
  virtual bool IsEmpty() const = 0;
  virtual bool IsInvalid() const = 0;
  virtual TDoubleRect VisualBoundingBox() const = 0;
  virtual bool IsEqual(const TOutlineElement& aElement) const = 0;
  virtual bool OutOfBounds() const = 0;

  // Decomposed views (outline_element_queries.cpp): a component's member
  // glyph as paths, built by the list around each query through aWalk and
  // freed after it; the four queries below read it.
  virtual void BuildDecomposed(TMemberWalk& /*aWalk*/) const {}
  virtual void FreeDecomposed() const {}
  virtual bool ElementInContour(const TContour& aContour) const = 0;
  // The contour under the point: the own contour, or for a component the
  // contour of the first path its view selects there; nullptr when none.
  virtual const TContour* PointInElement(const TCoordinatePoint& aPoint, double aMargin) const = 0;
  virtual bool IntersectsWithContour(const TContour& aContour, TCoordinateList* aIntersectingPoints) const = 0;
  virtual bool IntersectsWithElement(const TOutlineElement& aElement, TCoordinateList* aPoints) const = 0;
  // A box that holds every point of the element (its view for a component).
  virtual TDoubleRect QueryBox() const = 0;

 private:
  const TElementType fType;  // fixed by the subclass; read by every cast
};

class TOutlinePath : public TOutlineElement {
 public:
  TOutlinePath(TOutlineElements* aParent, TBezierCurve aBezierCurve)
      : TOutlineElement(aParent, etPath), fContour(aBezierCurve) {}

  // Paths are made by the ten thousand: slots of a per-thread pool.
  static void* operator new(std::size_t aSize);
  static void operator delete(void* aPath, std::size_t aSize) noexcept;

  TContour& Contour() const { return fContour; }

  void LoadFromStream(TStream& aStream) override;
  void SaveToStream(TStream& aStream) const override;
  void SaveToStreamUniversal(TStream& aStream) const override;
  void ExportToUFO(TStringList& aOutput) const override;
  void CopyDecomposed(TOutlineElements& aDest, TMemberWalk& aWalk) const override;
  void CopyDecomposed(TOutlineContours& aDest, TMemberWalk& aWalk) const override;
  void AddFlattened(TOutlineElements& aDest, const TCM& aMatrix, TMemberWalk& aWalk) const override;
  void TransMatrix(const TCM& aMatrix) override;
  void SetBezierCurve(TBezierCurve aBezierCurve, double aTolerance) override;
  void OptimizeContour(double aTolerance) override;
  void ChangeContourDirection() override;
  void RoundCoordinates() override;
  void RoundCoordinatesEx(int32_t aDecimals) override;
  void ToggleOpenContour() override { fContour.ToggleOpenContour(); }
  void AddToPath(IOutlinePathSink& aPathDataClosed, IOutlinePathSink& aPathDataOpen,
                 const TOutlineDrawOptions& aOptions, const TCM& aMatrix, TMemberWalk& aWalk) const override;
  bool CompatibleBasic(const TOutlineElement& aElement) const override;
  bool IsEmpty() const override { return fContour.Count() == 0; }
  bool IsInvalid() const override { return fContour.Count() == 0; }
  TDoubleRect VisualBoundingBox() const override { return fContour.CalculateVisualBoundingBox(); }
  bool IsEqual(const TOutlineElement& aElement) const override;
  bool OutOfBounds() const override { return fContour.OutOfBounds(); }
  bool ElementInContour(const TContour& aContour) const override;
  const TContour* PointInElement(const TCoordinatePoint& aPoint, double aMargin) const override;
  bool IntersectsWithContour(const TContour& aContour, TCoordinateList* aIntersectingPoints) const override;
  bool IntersectsWithElement(const TOutlineElement& aElement, TCoordinateList* aPoints) const override;
  TDoubleRect QueryBox() const override { return fContour.CalculateFullBoundingBox(); }

  static TPointF MapPoint(const TCM& aMatrix, const TCoordinatePoint& aPoint);

 private:
  void AddQuadraticContour(IOutlinePathSink& aSink, const TCM& aMatrix) const;
  void AddCubicContour(IOutlinePathSink& aSink, const TCM& aMatrix) const;

  mutable TContour fContour;  // held in place: one path, one contour
};

class TOutlineComponent : public TOutlineElement {
 public:
  explicit TOutlineComponent(TOutlineElements* aParent);
  ~TOutlineComponent() override;

  // Slots of a per-thread pool, as paths.
  static void* operator new(std::size_t aSize);
  static void operator delete(void* aComponent, std::size_t aSize) noexcept;

  TCompositeMember& Component() { return fCompositeMember; }
  const TCompositeMember& Component() const { return fCompositeMember; }

  // Reads the plain record and binds the glyph at its index; an index
  // outside the font's glyphs raises EListError, the member left unbound.
  void LoadFromStream(TStream& aStream) override;
  void SaveToStream(TStream& aStream) const override;
  void SaveToStreamUniversal(TStream& aStream) const override;
  void ExportToUFO(TStringList& aOutput) const override;
  void CopyDecomposed(TOutlineElements& aDest, TMemberWalk& aWalk) const override;
  void CopyDecomposed(TOutlineContours& aDest, TMemberWalk& aWalk) const override;
  void AddFlattened(TOutlineElements& aDest, const TCM& aMatrix, TMemberWalk& aWalk) const override;
  void TransMatrix(const TCM& aMatrix) override { fCompositeMember.TransMatrix(aMatrix); }
  void ChangeContourDirection() override;
  void RoundCoordinates() override { fCompositeMember.RoundOffset(); }
  void RoundCoordinatesEx(int32_t aDecimals) override { fCompositeMember.RoundOffsetEx(aDecimals); }
  void AddToPath(IOutlinePathSink& aPathDataClosed, IOutlinePathSink& aPathDataOpen,
                 const TOutlineDrawOptions& aOptions, const TCM& aMatrix, TMemberWalk& aWalk) const override;
  bool CompatibleBasic(const TOutlineElement& aElement) const override;
  bool IsEmpty() const override;
  bool IsInvalid() const override { return fCompositeMember.fGlyph == nullptr; }
  TDoubleRect VisualBoundingBox() const override;
  bool IsEqual(const TOutlineElement& aElement) const override;
  bool OutOfBounds() const override { return fCompositeMember.OutOfBounds(); }
  void BuildDecomposed(TMemberWalk& aWalk) const override;
  void FreeDecomposed() const override;
  bool ElementInContour(const TContour& aContour) const override;
  const TContour* PointInElement(const TCoordinatePoint& aPoint, double aMargin) const override;
  bool IntersectsWithContour(const TContour& aContour, TCoordinateList* aIntersectingPoints) const override;
  bool IntersectsWithElement(const TOutlineElement& aElement, TCoordinateList* aPoints) const override;
  TDoubleRect QueryBox() const override;
  // The view while a query runs; nullptr otherwise.
  const TOutlineElements* Decomposed() const { return fDecomposed.get(); }

  // The member glyph's name and current index in this list's font (empty
  // and GlyphIndexOrg while unbound).
  TText MemberGlyphName() const;
  int32_t MemberGlyphIndex() const;

 private:
  // The view must be built: queries outside the list's guard raise.
  const TOutlineElements& View() const;

  TCompositeMember fCompositeMember;
  mutable std::unique_ptr<TOutlineElements> fDecomposed;
};

inline TOutlinePath* TOutlineElement::AsPath() {
  return fType == etPath ? static_cast<TOutlinePath*>(this) : nullptr;
}
inline TOutlineComponent* TOutlineElement::AsComponent() {
  return fType == etComponent ? static_cast<TOutlineComponent*>(this) : nullptr;
}
inline const TOutlinePath* TOutlineElement::AsPath() const {
  return fType == etPath ? static_cast<const TOutlinePath*>(this) : nullptr;
}
inline const TOutlineComponent* TOutlineElement::AsComponent() const {
  return fType == etComponent ? static_cast<const TOutlineComponent*>(this) : nullptr;
}

}  // namespace glyphtide
