/*
 * Checks that a viewer on a dialog reports each clipboard change once while it is active, and that
 * one on a plain widget or without an owner stays inactive. The tests write images to the
 * application's own clipboard and count the signals in a local variable, which they read right
 * after the write.
 */
#include "shell/clipboard_viewer.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>

#include "foundation/exceptions.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

QImage SmallImage(QRgb aColor) {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(aColor);
  return image;
}

TEST(ClipboardViewer, FiresOncePerChangeWhileActive) {
  QDialog form;
  TqvcClipboardViewer viewer(&form);
  EXPECT_TRUE(viewer.Active());
  int changes = 0;
  QObject::connect(&viewer, &TqvcClipboardViewer::ClipboardChanged, [&] { ++changes; });
  QGuiApplication::clipboard()->setImage(SmallImage(qRgb(255, 0, 0)));
  EXPECT_EQ(changes, 1);
  QGuiApplication::clipboard()->setImage(SmallImage(qRgb(0, 255, 0)));
  EXPECT_EQ(changes, 2);
  viewer.SetActive(false);
  // This change is lost for good, not held back: after reattaching, one more write takes the count
  // from 2 to 3.
  QGuiApplication::clipboard()->setImage(SmallImage(qRgb(0, 0, 255)));
  EXPECT_EQ(changes, 2);
  viewer.SetActive(true);
  viewer.SetActive(true);  // attached once only
  QGuiApplication::clipboard()->setImage(SmallImage(qRgb(9, 9, 9)));
  EXPECT_EQ(changes, 3);
}

TEST(ClipboardViewer, InertOnANonFormOwner) {
  QWidget owner;
  TqvcClipboardViewer viewer(&owner);
  EXPECT_FALSE(viewer.Active());
  int changes = 0;
  QObject::connect(&viewer, &TqvcClipboardViewer::ClipboardChanged, [&] { ++changes; });
  QGuiApplication::clipboard()->setImage(SmallImage(qRgb(1, 2, 3)));
  EXPECT_EQ(changes, 0);
  try {
    viewer.SetActive(true);
    // Reached only if SetActive returned normally, so that a missing exception fails the test.
    ADD_FAILURE() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), u"Can't attach TqvcClipboardViewer component to something else than a TForm.");
  }
  EXPECT_FALSE(viewer.Active());
  viewer.SetActive(false);  // detaching is harmless
  TqvcClipboardViewer orphan(nullptr);
  EXPECT_FALSE(orphan.Active());
}

}  // namespace
}  // namespace glyphtide
