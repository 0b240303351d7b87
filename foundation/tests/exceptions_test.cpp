/*
 * Checks how the object base class raises errors, numbers log tags and names classes and events.
 * Two exception classes and three small object classes form the scenery: one object keeps the
 * default exception class, one swaps in its own, and one inherits that choice. MessageOf turns a
 * raise into a comparable text, so a single line can check both the class and the message.
 */
#include "foundation/exceptions.h"

#include "foundation/event.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

GLYPHTIDE_DECLARE_EXCEPTION(ESampleException, Exception);
GLYPHTIDE_DECLARE_EXCEPTION(ESampleNotConnected, ESampleException);

class TPlainObject : public TObjectEx {};

class TSampleObject : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(ESampleException)
};

class TSampleChild : public TSampleObject {
 public:
  void Fail() { RaiseError(u"child failed"); }
};

// Only E and its descendants are caught. An exception of another class leaves the function and
// fails the test, so the template argument is itself a check of what was raised.
template <class E, class F>
TText MessageOf(F&& aRaise) {
  try {
    aRaise();
  } catch (const E& e) {
    return e.Message();
  }
  return u"<nothing raised>";
}

TEST(RaiseError, ThrowsTheClassesExceptionClass) {
  // The base throws the plain Exception, not a descendant.
  try {
    TPlainObject::RaiseError(u"x");
    FAIL();
  } catch (const ESampleException&) {
    FAIL() << "wrong class";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"x");
  }
  EXPECT_EQ(MessageOf<ESampleException>([] { TSampleObject::RaiseError(u"x"); }), u"x");
  EXPECT_EQ(MessageOf<ESampleException>([] { TSampleChild().Fail(); }), u"child failed");
}

TEST(RaiseError, FormatsWithSafeFormat) {
  EXPECT_EQ(MessageOf<ESampleException>([] { TSampleObject::RaiseError(u"%d of %s", {2, u"3"}); }), u"2 of 3");
  // A bad format must not replace the intended exception: the class stays ESampleException and the
  // formatting problem becomes its message.
  EXPECT_EQ(MessageOf<ESampleException>([] { TSampleObject::RaiseError(u"%d", {u"x"}); }),
            u"Format raised an EConvertError exception for %d Message: Format '%d' invalid or incompatible with "
            u"argument");
}

TEST(RaiseErrorOfClass, PrefixesTheClassName) {
  TSampleObject object;
  EXPECT_EQ(MessageOf<ESampleNotConnected>([&] { object.RaiseErrorOfClass<ESampleNotConnected>(u"Not connected"); }),
            u"TSampleObject.Not connected");
}

TEST(TObjectEx, EqualsAndToStringRefuse) {
  TPlainObject object;
  EXPECT_FALSE(object.Equals(&object));
  EXPECT_EQ(object.ToString(), u"");
  EXPECT_FALSE(TObjectEx::Check(false, u"message"));
  EXPECT_TRUE(TObjectEx::Check(true, u"message"));
}

TEST(LogTags, NumberNamesFrom1000CaseInsensitively) {
  // The numbering is shared by the whole process, so these names must not be registered by another
  // test, or first and second need not be neighbours.
  const uint32_t first = TObjectEx::RegLogTag(u"LogTagsTestFirst");
  const uint32_t second = TObjectEx::RegLogTag(u"LogTagsTestSecond");
  EXPECT_GE(first, 1000u);
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(TObjectEx::RegLogTag(u"LOGTAGSTESTFIRST"), first);
  EXPECT_EQ(TObjectEx::LogTag(), TObjectEx::LogTag());
  EXPECT_EQ(TObjectEx::RegLogTag(u"default"), TObjectEx::LogTag());
}

TEST(ClassNameOf, DropsNamespaces) {
  EXPECT_EQ(ClassNameOf<TSampleObject>(), u"TSampleObject");
  TSampleChild child;
  // Called through the base reference, so the name has to come from the object's dynamic type.
  const TObjectEx& base = child;
  EXPECT_EQ(base.ClassName(), u"TSampleChild");
}

TEST(CreateObjectEvent, IsAutoResetAndNamedAfterItsOwner) {
  TSampleObject owner;
  auto event = CreateObjectEvent(owner, u"Wake");
  EXPECT_TRUE(StartsWith(event->Name(), u"TSampleObject.Wake@"));
  EXPECT_EQ(event->WaitFor(0), wrTimeout);
  event->SetEvent();
  EXPECT_EQ(event->WaitFor(0), wrSignaled);
  EXPECT_EQ(event->WaitFor(0), wrTimeout);  // reset by the first wait
}

}  // namespace
}  // namespace glyphtide
