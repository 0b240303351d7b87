/*
 * Covers a registry that maps names to creation functions, the memory module that registers itself
 * there, and the ini file that modules write their figures to. A factory's registrations outlive
 * the test that made them, so the tests that register something also take it out again. Modules
 * are created by name or directly, asked to write themselves with ToIni, and judged by the text
 * read back. Failures are checked by their exact message.
 */
#include <sys/sysinfo.h>

#include "foundation/sys_info_memory.h"
#include "foundation/value_formatting.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// A factory of its own, so the tests start from an empty registry.
class TTestModule : public TSystemInfoModule {
 public:
  void ToIni(TCustomIniFile& aIniFile) const override { aIniFile.WriteString(u"test", u"made", u"yes"); }
  static std::unique_ptr<TSystemInfoModule> Create() { return std::make_unique<TTestModule>(); }
  // Makes the same module as Create; what counts is its different address, because the factory
  // finds and removes registrations by creation function as well as by name.
  static std::unique_ptr<TSystemInfoModule> CreateOther() { return std::make_unique<TTestModule>(); }
};

class TTestFactory : public TClassFactory<TTestFactory, TSystemInfoModule> {
 public:
  // The registered class is itself a creation function, so making an instance means calling it.
  static std::unique_ptr<TSystemInfoModule> DoCreateInstance(TClassType aClass) { return aClass(); }
};

// A generic factory that does not say how to create instances.
class TBareFactory : public TClassFactory<TBareFactory, TSystemInfoModule> {};

// Returns the message of the factory exception, or an empty text when the action throws nothing.
// An exception of another type passes through and fails the test.
std::string FactoryError(const std::function<void()>& aAction) {
  try {
    aAction();
  } catch (const EClassFactoryException& e) {
    return testing::Show(e.Message());
  }
  return "";
}

TEST(ClassFactory, RegistersByNameIgnoringCase) {
  TTestFactory::RegisterClass(u"alpha", &TTestModule::Create);
  // The name clashes although its case and its creation function differ, and the message quotes it
  // as passed in, not as first registered.
  EXPECT_EQ(FactoryError([] { TTestFactory::RegisterClass(u"ALPHA", &TTestModule::CreateOther); }),
            "RegisterClass: Class already registered \"ALPHA\"");
  TTestFactory::RegisterClass(std::vector<TText>{u"beta", u"gamma"}, &TTestModule::CreateOther);
  EXPECT_TRUE(TTestFactory::Registered(u"Beta"));
  EXPECT_TRUE(TTestFactory::Registered(&TTestModule::CreateOther));
  // The list starts with a stale entry, so the size of 3 below shows that the call replaces the
  // contents instead of appending to them.
  std::vector<TTestFactory::TRegistration> list{{u"stale", nullptr}};
  TTestFactory::RegisteredClasses(&list);
  // Stops the test here on a wrong size, since the lines below index up to 2.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].first, u"alpha");
  EXPECT_EQ(list[2].first, u"gamma");
  EXPECT_EQ(FactoryError([] { TTestFactory::RegisteredClasses(nullptr); }),
            "RegisteredClasses: Cannot store registered classes into a nil pointer");

  TMemIniFile ini;
  // The module is a temporary that is gone after this statement; the text it wrote stays in the
  // ini file.
  TTestFactory::CreateInstance(u"GAMMA")->ToIni(ini);
  EXPECT_EQ(ini.ReadString(u"test", u"made", u""), u"yes");
  EXPECT_EQ(FactoryError([] { TTestFactory::CreateInstance(u"delta"); }),
            "FindClassType: Class not registered \"delta\"");

  TTestFactory::UnRegisterClass(&TTestModule::CreateOther);  // both of its names
  EXPECT_FALSE(TTestFactory::Registered(u"beta"));
  EXPECT_EQ(FactoryError([] { TTestFactory::UnRegisterClass(u"beta"); }),
            "UnRegisterClass: Class not registered, cannot unregister");
  TTestFactory::UnRegisterClass(u"Alpha");  // the last one: the registry goes
  EXPECT_FALSE(TTestFactory::Registered(u"alpha"));
  // With no registration left the message changes from "Class not registered" to "Empty factory",
  // for creating and for both ways of unregistering.
  EXPECT_EQ(FactoryError([] { TTestFactory::CreateInstance(u"alpha"); }),
            "FindClassType: Empty factory, cannot create instance");
  EXPECT_EQ(FactoryError([] { TTestFactory::UnRegisterClass(u"alpha"); }),
            "UnRegisterClass: Empty factory, cannot unregister");
  EXPECT_EQ(FactoryError([] { TTestFactory::UnRegisterClass(&TTestModule::Create); }),
            "UnRegisterClass: Empty factory, cannot unregister");
}

TEST(ClassFactory, GenericFactoryCannotCreate) {
  TBareFactory::RegisterClass(u"x", &TTestModule::Create);
  // Registering works without a DoCreateInstance of the factory's own; the lack of one shows when
  // an instance is asked for.
  EXPECT_EQ(FactoryError([] { TBareFactory::CreateInstance(u"x"); }),
            "DoCreateInstance: Implement DoCreateInstance in the descendant class");
  TBareFactory::UnRegisterAll();
  EXPECT_FALSE(TBareFactory::Registered(u"x"));
}

TEST(SysInfoMemory, IsRegisteredAsMemoryAndAddsUp) {
  EXPECT_FALSE(TSystemInfoFactory::Registered(u"memory"));
  // The test makes the start-up call itself and needs the matching ieFinalize at the end. If
  // "memory" stayed registered, a repeated run in the same process would fail at its first check.
  TSysInfoMemory::InitializerProc(ieInitialize);
  EXPECT_TRUE(TSystemInfoFactory::Registered(u"memory"));
  EXPECT_EQ(FactoryError([] { TSystemInfoFactory::RegisterClass(u"Memory", &TSysInfoMemory::Create); }),
            "RegisterClass: Class already registered \"Memory\"");
  const std::unique_ptr<TSystemInfoModule> module = TSystemInfoFactory::CreateInstance(u"memory");
  const auto* memory = dynamic_cast<const TSysInfoMemory*>(module.get());
  ASSERT_NE(memory, nullptr);
  for (const TMemoryInfo* info : {&memory->Paged(), &memory->Physical(), &memory->Virtual()}) {
    EXPECT_EQ(info->Used + info->Free, info->Total);
    EXPECT_GE(info->Percent, 0.0f);
    EXPECT_LE(info->Percent, 100.0f);
  }
  // The kernel's own figure through sysinfo.
  struct sysinfo info {};
  ASSERT_EQ(sysinfo(&info), 0);
  // totalram counts units of mem_unit bytes. The cast comes before the multiplication so that the
  // product is formed in 64 bits.
  EXPECT_EQ(memory->Physical().Total, static_cast<uint64_t>(info.totalram) * info.mem_unit);
  EXPECT_GT(memory->Virtual().Used, 0u);
  TSysInfoMemory::InitializerProc(ieFinalize);
  EXPECT_FALSE(TSystemInfoFactory::Registered(u"memory"));
}

TEST(SysInfoMemory, WritesItsSectionsWithTheUsersSeparator) {
  // The format settings outlast this test, so the old ones are kept and put back as soon as ToIni
  // has formatted its numbers.
  const TFormatSettings saved = DisplayFormatSettings();
  SetDisplayFormatSettings({u',', u'.'});
  // The query function passed in replaces the system's figures with fixed ones, so exact texts can
  // be compared.
  const TSysInfoMemory memory([](TMemoryStatus& aStatus) {
    // The fields are pairs of total and free: paged 0 and 0, physical 16 GiB and 4 GiB, virtual
    // 2^47 bytes with all but 1536 free. Physical use is therefore 12884901888 bytes, or 75
    // percent, and virtual use 1536 / 1024 = 1.5 KiB.
    aStatus = {0, 0, 17179869184ULL, 4294967296ULL, 1ULL << 47, (1ULL << 47) - 1536};
    return true;
  });
  TMemIniFile ini;
  memory.ToIni(ini);
  SetDisplayFormatSettings(saved);
  EXPECT_EQ(ini.ReadSections(), (std::vector<TText>{u"memory.paged", u"memory.physical", u"memory.virtual"}));
  EXPECT_EQ(ini.ReadSection(u"memory.physical"),
            (std::vector<TText>{u"total", u"totalstr", u"free", u"freestr", u"used", u"usedstr", u"percent"}));
  EXPECT_EQ(ini.ReadString(u"memory.physical", u"total", u""), u"17179869184");
  EXPECT_EQ(ini.ReadString(u"memory.physical", u"totalstr", u""), u"16,00 GiB");
  EXPECT_EQ(ini.ReadString(u"memory.physical", u"freestr", u""), u"4,00 GiB");
  EXPECT_EQ(ini.ReadString(u"memory.physical", u"used", u""), u"12884901888");
  EXPECT_EQ(ini.ReadString(u"memory.physical", u"percent", u""), u"75,00");
  // With a total of 0 there is nothing to divide by, and the share must come out as 0.
  EXPECT_EQ(ini.ReadString(u"memory.paged", u"percent", u""), u"0,00");  // no swap
  EXPECT_EQ(ini.ReadString(u"memory.virtual", u"usedstr", u""), u"1,50 KiB");
}

TEST(SysInfoMemory, AFailedQueryRaises) {
  try {
    // The constructor already runs the query, so a false answer throws here, before any figure
    // could be read.
    TSysInfoMemory memory([](TMemoryStatus&) { return false; });
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(testing::Show(e.Message()), "Update: Failed to retrieve memory info");
  }
}

TEST(IniFile, TextFormAndTypedValues) {
  TMemIniFile ini;
  // Tries the reader's rules in one text: the comment and the entry before any section are
  // dropped, blanks around "=" are trimmed, "$" marks hex so $1F is 31, and the second heading
  // joins the first because case is ignored. A value runs from the first "=", which leaves "a=b"
  // whole.
  ini.SetText(u"; comment\r\nloose=1\r\n[Options]\r\nSize = 12\r\nHex=$1F\r\nFlag=0\r\n[options]\r\nname=a=b\r\n");
  EXPECT_EQ(ini.ReadSections(), (std::vector<TText>{u"Options"}));
  EXPECT_EQ(ini.ReadInteger(u"OPTIONS", u"size", 0), 12);
  EXPECT_EQ(ini.ReadInteger(u"Options", u"Hex", 0), 31);
  EXPECT_FALSE(ini.ReadBool(u"Options", u"Flag", true));
  EXPECT_EQ(ini.ReadString(u"Options", u"Name", u""), u"a=b");
  // "a=b" is no number, so the caller's default comes back.
  EXPECT_EQ(ini.ReadInteger(u"Options", u"Name", -7), -7);
  ini.WriteInt64(u"big", u"value", -9000000000LL);
  ini.WriteBool(u"big", u"on", true);
  EXPECT_EQ(ini.ReadInt64(u"big", u"value", 0), -9000000000LL);
  // The value lies below -2147483648, so the default is returned instead of a number cut to 32
  // bits.
  EXPECT_EQ(ini.ReadInteger(u"big", u"value", 5), 5);  // out of the 32-bit range
  ini.DeleteKey(u"Options", u"hex");
  ini.EraseSection(u"big");
  // The written form keeps the first spelling of the section and the order of the entries, and has
  // no blanks around "=".
  EXPECT_EQ(ini.GetText(), u"[Options]\r\nSize=12\r\nFlag=0\r\nname=a=b\r\n");
}

}  // namespace
}  // namespace glyphtide
