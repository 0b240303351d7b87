// A list of same-sized icons, by index and name.
#pragma once

#include <vector>

#include <QPixmap>
#include <QString>

namespace glyphtide {

// Holds icons and their names in two parallel vectors that Add grows together, so one index serves
// both. Size() is the figure given to the constructor, not measured from the images. An index out
// of range throws std::out_of_range.
class TImageList {
 public:
  explicit TImageList(int aSize) : fSize(aSize) {}

  int Size() const { return fSize; }
  int Count() const { return static_cast<int>(fImages.size()); }
  const QPixmap& Image(int aIndex) const { return fImages.at(static_cast<size_t>(aIndex)); }
  const QString& Name(int aIndex) const { return fNames.at(static_cast<size_t>(aIndex)); }
  void Add(QString aName, QPixmap aImage) {
    fNames.push_back(std::move(aName));
    fImages.push_back(std::move(aImage));
  }

 private:
  int fSize;
  std::vector<QPixmap> fImages;
  std::vector<QString> fNames;
};

}  // namespace glyphtide
