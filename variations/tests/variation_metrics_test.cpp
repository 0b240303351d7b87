// Metric records, layers, layer instances and named locations.
#include "testing/test_support.h"
#include "variations/base_layer_instance.h"
#include "variations/ds_location.h"
#include "variations/font_masters.h"
#include "variations/tests/variation_test_support.h"
#include "variations/var_value_record.h"

namespace glyphtide {
namespace {

using testing::Tuple;

// Exercises the records that hold font-wide metric values for a place in the design space,
// together with the layers, layer instances and named locations that carry such places. Metric
// fields can be reached by accessor or by four-letter tag, and both ways must lead to the same
// storage. Streams are written, rewound with SetPosition(0) and read again; a damaged one must
// raise EReadError, and the tests that look at the target afterwards expect it unchanged. The
// layer tests settle who owns a layer: an interpolated one is copied, a master is only pointed to.
TEST(VariationMetrics, TagsSelectFields) {
  TVariationMetricsInterpolated metrics(Tuple({}));
  EXPECT_EQ(metrics.CaretSlopeRise(), 1);
  EXPECT_EQ(metrics.VertCaretSlopeRise(), 1);
  EXPECT_EQ(metrics.TypoAscender(), 0);
  ASSERT_EQ(VariationMetricsTags().size(), 38u);
  for (int32_t i = 0; i < kVariationMetricsCount; ++i) {
    // The value encodes the index, so a field wired to the wrong tag shows up as a wrong number
    // below.
    metrics.ProcessDelta(VariationMetricsTags()[static_cast<size_t>(i)], 1000 + i);
  }
  EXPECT_EQ(metrics.TypoAscender(), 1000);
  // The delta is added to what the field holds: the slope rise starts at 1 and receives 1008.
  // Fields that start at 0 show their delta unchanged.
  EXPECT_EQ(metrics.CaretSlopeRise(), 1009);
  EXPECT_EQ(metrics.xHeight(), 1014);
  EXPECT_EQ(metrics.UnderlinePosition(), 1027);
  EXPECT_EQ(metrics.Value("gsp9"), 1037);
  // An unknown tag and a shortened one read as 0, and writing to them is ignored; "hc" must not
  // reach "hcrs" by its prefix.
  EXPECT_EQ(metrics.Value("abcd"), 0);
  EXPECT_EQ(metrics.Value("hc"), 0);
  metrics.ProcessDelta("hc", 5);
  metrics.ProcessDelta("abcd", 5);
  EXPECT_EQ(metrics.Value("hcrs"), 1009);
  // Gasp indexes run from 0 to 9. Reading outside them gives 0 and writing there does nothing,
  // which is why entry 0 still holds 1028 at the end.
  EXPECT_EQ(metrics.GetGasp(10), 0);
  metrics.SetGasp(-1, 5);
  metrics.SetGasp(3, 20);
  EXPECT_EQ(metrics.GetGasp(3), 20);
  EXPECT_EQ(metrics.Value("gsp3"), 20);
  EXPECT_EQ(metrics.GetGasp(0), 1028);
}

TEST(VariationMetrics, StreamHoldsAllPairsInTableOrder) {
  TVariationMetricsInterpolated metrics(Tuple({}));
  metrics.SetStrikeoutSize(50);
  TMemoryStream stream;
  metrics.SaveToProjectStream(stream);
  // A four-byte count, then four bytes of tag and four of value for each of the 38 fields: 308
  // bytes. Fields that are 0 are written too.
  ASSERT_EQ(stream.Size(), 4 + 38 * 8);
  stream.SetPosition(0);
  EXPECT_EQ(ReadInteger(stream), 38);
  for (int32_t i = 0; i < 38; ++i) {
    EXPECT_EQ(ReadTag(stream), VariationMetricsTags()[static_cast<size_t>(i)]);
    EXPECT_EQ(ReadInteger(stream), metrics.ValueAt(i));
  }
}

TEST(VariationMetrics, LoadingAddsEveryPair) {
  struct Case {
    std::vector<std::pair<const char*, int32_t>> pairs;
    int32_t ascender, caretRise;
  };
  // Loading first sets the fields to 0, including the slope rise that a new record starts at 1,
  // and then sums the pairs. Two "hasc" pairs give 10 + 5 = 15. An unknown tag is passed over.
  const Case cases[] = {{{{"hasc", 10}, {"hasc", 5}, {"hcrs", 1}}, 15, 1},
                        {{{"hasc", 7}, {"zzzz", 99}}, 7, 0},
                        {{}, 0, 0}};
  for (const Case& c : cases) {
    TMemoryStream stream;
    WriteInteger(stream, static_cast<int32_t>(c.pairs.size()));
    for (const auto& [tag, value] : c.pairs) {
      WriteTag(stream, tag);
      WriteInteger(stream, value);
    }
    stream.SetPosition(0);
    TVariationMetricsInterpolated metrics(Tuple({}));
    metrics.LoadFromProjectStream(stream);
    EXPECT_EQ(metrics.TypoAscender(), c.ascender);
    EXPECT_EQ(metrics.CaretSlopeRise(), c.caretRise);
  }
  // Negative, huge and slightly too large counts. Sixteen bytes hold two pairs, so a count of 3
  // fails although two could be read, and even then the ascender must keep its 42.
  for (int32_t count : {-1, 0x7FFFFFFF, 3}) {
    TMemoryStream stream;
    WriteInteger(stream, count);
    for (int i = 0; i < 16; ++i) WriteByte(stream, 1);
    stream.SetPosition(0);
    TVariationMetricsInterpolated metrics(Tuple({}));
    metrics.SetTypoAscender(42);
    EXPECT_THROW(metrics.LoadFromProjectStream(stream), EReadError) << count;
    EXPECT_EQ(metrics.TypoAscender(), 42);
  }
}

TEST(VariationMetrics, ExtendedRecordStream) {
  TVariationMetricsExInterpolated ex(Tuple({}));
  ex.SetAscender(800);
  ex.SetDescender(-200);
  ex.SetLineGap(90);
  ex.SetItalicAngle(-11.25);
  TMemoryStream stream;
  ex.SaveToProjectStream(stream);
  // Three four-byte integers and an eight-byte angle make 20. The angle -11.25 is exact in binary,
  // so the comparison after loading does not depend on rounding.
  EXPECT_EQ(stream.Size(), 20);
  stream.SetPosition(0);
  TVariationMetricsExInterpolated loaded(Tuple({}));
  loaded.LoadFromProjectStream(stream);
  EXPECT_TRUE(loaded.SameValues(ex));
  TMemoryStream truncated(std::vector<uint8_t>(stream.Bytes().begin(), stream.Bytes().end() - 1));
  EXPECT_THROW(loaded.LoadFromProjectStream(truncated), EReadError);
}

TEST(VariationMetrics, PrimaryRecordsFollowTheirMaster) {
  TVariationAxes axes;
  testing::AddAxis(axes, {"wght", 100, 400, 900, {}});
  TFontMasters masters(axes);
  TFontMaster& master = masters.AddDefault();
  EXPECT_EQ(master.Metrics().LayerType(), ltPrimaryMaster);
  // Moving the master has to move both of its metric records, or their deltas would belong to a
  // place the master has left.
  master.SetTuple(Tuple({0.25}));
  EXPECT_EQ(master.Metrics().Tuple()[0], 0.25);
  EXPECT_EQ(master.MetricsEx().Tuple()[0], 0.25);
}

TEST(BaseLayer, MasterAccessAndAxisEdits) {
  TLayerInterpolated layer(Tuple({0.1, 0.2}));
  EXPECT_EQ(layer.LayerType(), ltInterpolated);
  EXPECT_FALSE(layer.IsMaster());
  EXPECT_FALSE(layer.IsDefault());
  try {
    layer.AsMaster();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(testing::Show(e.Message()), "Error TBaseLayer.GetAsMaster but no master!");
  }
  // An index inserts a 0 at that position and -1 appends one. In the move, the target index counts
  // after removal: taking 0.1 out of {0, 0.1, 0.2, 0} and putting it at 3 gives {0, 0.2, 0, 0.1}.
  layer.AddVariationAxis(0);
  layer.AddVariationAxis(-1);
  EXPECT_EQ(layer.Tuple().Values(), (std::vector<double>{0, 0.1, 0.2, 0}));
  layer.MoveVariationAxis(1, 3);
  EXPECT_EQ(layer.Tuple().Values(), (std::vector<double>{0, 0.2, 0, 0.1}));
  layer.DeleteVariationAxis(0);
  EXPECT_EQ(layer.Tuple().Values(), (std::vector<double>{0.2, 0, 0.1}));
  TLayerInterpolated other(Tuple({0.2, 0, 0.1}));
  EXPECT_EQ(layer.Compare(other), 0);
  // The first coordinate that differs decides the order, here 0.2 against 0.3.
  EXPECT_LT(layer.Compare(TLayerInterpolated(Tuple({0.3, 0, 0}))), 0);
}

TEST(BaseLayerInstance, OwnsCopiesOfInterpolatedLayersAndHoldsMasters) {
  TVariationAxes axes;
  testing::AddAxis(axes, {"wght", 100, 400, 900, {}});
  TFontMasters masters(axes);
  TFontMaster& master = masters.AddDefault();
  TBaseLayerInstance instance;
  {
    // The layer is gone at the end of this block, so the checks after it hold only if the instance
    // made its own copy.
    TLayerInterpolated layer(Tuple({0.5}));
    instance.SetLayer(layer);
  }
  ASSERT_NE(instance.Layer(), nullptr);
  EXPECT_TRUE(instance.OwnsLayer());
  EXPECT_EQ(instance.Layer()->Tuple()[0], 0.5);
  // Matching allows a small tolerance: a difference of 0.00005 still matches, 0.0002 does not.
  EXPECT_TRUE(instance.Matches(TLayerInterpolated(Tuple({0.50005}))));
  EXPECT_FALSE(instance.Matches(TLayerInterpolated(Tuple({0.5002}))));
  EXPECT_FALSE(instance.Matches(master));
  instance.AddVariationAxis(-1);
  EXPECT_EQ(instance.Layer()->Tuple().Count(), 2);

  instance.SetLayer(master);
  EXPECT_FALSE(instance.OwnsLayer());
  EXPECT_EQ(instance.Layer(), &master);
  EXPECT_TRUE(instance.Matches(master));
  instance.AddVariationAxis(-1);
  EXPECT_EQ(master.Tuple().Count(), 1) << "a held master is not edited";

  TBaseLayerInstance copy;
  // Assign follows ownership: a held master is shared by pointer, while an owned layer is
  // duplicated so that the two instances never own the same object.
  copy.Assign(instance);
  EXPECT_EQ(copy.Layer(), &master);
  instance.SetInstance(Tuple({-1}));
  copy.Assign(instance);
  EXPECT_TRUE(copy.OwnsLayer());
  EXPECT_NE(copy.Layer(), instance.Layer());
  TBaseLayerInstance empty;
  EXPECT_THROW(empty.Matches(master), Exception);
}

TEST(DSLocation, StreamAndLookUp) {
  TDSLocation location;
  location.SetName(u"Bold");
  // The tag is cut to four characters, so the value is found under "wght".
  location.AddAxisValue("wghtX", 700);
  EXPECT_EQ(location.FindAxis("wght")->Value, 700);
  EXPECT_EQ(location.FindAxis("wdth"), nullptr);
  TMemoryStream stream;
  location.SaveToStream(stream);
  stream.SetPosition(0);
  TDSLocation loaded;
  loaded.AddAxisValue("opsz", 12);
  // Loading replaces the name but appends the values, so "wght" lands behind the existing "opsz"
  // at index 1.
  loaded.LoadFromStream(stream);
  EXPECT_EQ(testing::Show(loaded.Name()), "Bold");
  ASSERT_EQ(loaded.Count(), 2) << "loading appends";
  EXPECT_EQ(loaded.Items(1).Value, 700);
  std::vector<uint8_t> bytes = stream.Bytes();
  bytes[14] = 0xFF;  // the value count
  TMemoryStream hostile(bytes);
  // The inflated count asks for more values than the stream holds, and none may be appended before
  // that is noticed.
  EXPECT_THROW(loaded.LoadFromStream(hostile), EReadError);
  EXPECT_EQ(loaded.Count(), 2);
}

TEST(VarValueRecord, AssignAndCompare) {
  TVarValueRecord a, b;
  a.deltaSetOuterIndex = 2;
  a.deltaSetInnerIndex = 7;
  EXPECT_FALSE(a.EqualIndexes(b));
  b.Assign(a);
  EXPECT_TRUE(a.EqualIndexes(b));
}

}  // namespace
}  // namespace glyphtide
