// Stores into character and numeric fields, and reading numbers back.
#include <functional>
#include <string>

#include "tables/field_value.h"
#include "tables_fixture.h"

namespace citewalk::testing {
namespace {

using FieldValueTest = TablesTest;

// TC is three wide without decimals. Halves round away from zero, so 2.5 gives 3 and -2.5 gives
// -3, while -0.4 becomes a plain 0 with no sign. Whether a value fits is decided after rounding:
// 999.4 fits, but 999.5 becomes 1000 and does not. The sign takes a place too, so -99 fits and
// -100 does not.
TEST_F(FieldValueTest, NumbersAreRightAlignedRoundedOrAsterisks) {
  struct Case {
    Number value;
    const char* stored;
    bool fits;
    int64_t reads;
  } cases[] = {
      {Number::Whole(1), "  1", true, 1},         {Number::Whole(35), " 35", true, 35},
      {Number::Whole(999), "999", true, 999},     {Number::Whole(-5), " -5", true, -5},
      {Number::Whole(-99), "-99", true, -99},     {Number::Whole(0), "  0", true, 0},
      {Number::Decimal(2.5), "  3", true, 3},     {Number::Decimal(2.4), "  2", true, 2},
      {Number::Decimal(-2.5), " -3", true, -3},   {Number::Decimal(-0.4), "  0", true, 0},
      {Number::Decimal(999.4), "999", true, 999}, {Number::Decimal(999.5), "***", false, 0},
      {Number::Whole(1000), "***", false, 0},     {Number::Whole(-100), "***", false, 0},
  };
  MakeCiting();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ASSERT_TRUE(tables_.Append().ok());
    Status s = tables_.Replace("TC", c.value);
    // Checked for the failing stores as well: the error does not leave the old contents, it comes
    // with asterisks in the field, and those read back as 0.
    EXPECT_EQ(tables_.FieldText("TC"), c.stored);
    EXPECT_EQ(tables_.FieldNumber("TC").whole, c.reads);
    if (c.fits) {
      EXPECT_TRUE(s.ok());
    } else {
      ASSERT_TRUE(s.is_error());
      EXPECT_EQ(ErrorMessage(s.error()), "Error DBFNTX/1021  Data width error: TC");
      EXPECT_EQ(s.error().gencode, 34);
      EXPECT_FALSE(s.error().can_retry);
      EXPECT_TRUE(s.error().can_default);
    }
  }
}

// CITING is 15 wide: longer text loses its end, shorter text is filled with blanks on the right.
// Zero bytes, line ends and 1A are ordinary characters here, so the five-byte case keeps all five
// and gains ten blanks.
TEST_F(FieldValueTest, TextIsCutOrBlankPadded) {
  struct Case {
    Text value;
    Text stored;
  } cases[] = {
      {"12345678901234567890", "123456789012345"},
      {"", std::string(15, ' ')},
      {"7654321", "7654321        "},
      {std::string("a\0\r\n\x1A", 5), std::string("a\0\r\n\x1A", 5) + std::string(10, ' ')},
  };
  MakeCiting();
  for (const Case& c : cases) {
    ASSERT_TRUE(tables_.Append().ok());
    ASSERT_TRUE(tables_.Replace("CITING", c.value).ok());
    EXPECT_EQ(tables_.FieldText("CITING"), c.stored);
  }
  // A row that was appended but never stored to is blank, and its blank number reads as 0.
  ASSERT_TRUE(tables_.Append().ok());
  EXPECT_EQ(tables_.FieldText("PATNR"), std::string(15, ' '));
  EXPECT_EQ(tables_.FieldNumber("TC").whole, 0);
}

// Reading stops at the first byte after the digits, so "1 2" gives 1, and input without digits
// gives 0 rather than an error.
TEST(ReadNumericFieldTest, SkipsLeadingSpaceTakesSignAndDigits) {
  struct Case {
    const char* bytes;
    int64_t value;
  } cases[] = {
      {"  1", 1},  {" -5", -5}, {"***", 0}, {"   ", 0}, {"\t\r\n7", 7},
      {"+12", 12}, {"1 2", 1},  {"-", 0},   {"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadNumericField(c.bytes, 0).whole, c.value) << c.bytes;
  }
}

// The kept bytes are handed back only while value, width and decimals stay
// the same; each call in the sequence must give what a fresh format gives.
TEST(NumericFieldTextTest, KeptBytesMatchAFreshFormat) {
  // The order of the calls is the test. The second repeats the first, then width, decimals and
  // value change in turn. Later, 36.04 and 36.06 must come out differently at one decimal, and
  // 1000 is asked for twice because the second answer must again say that it does not fit.
  struct Case {
    Number value;
    int width;
    int decimals;
  } calls[] = {
      {Number::Whole(35), 3, 0},      {Number::Whole(35), 3, 0},      {Number::Whole(35), 5, 0},
      {Number::Whole(35), 5, 1},      {Number::Whole(36), 5, 1},      {Number::Decimal(36.0), 5, 1},
      {Number::Decimal(36.04), 5, 1}, {Number::Decimal(36.06), 5, 1}, {Number::Whole(1000), 3, 0},
      {Number::Whole(1000), 3, 0},    {Number::Whole(999), 3, 0},     {Number::Decimal(-0.0), 3, 0},
      {Number::Decimal(0.0), 3, 0},   {Number::Whole(0), 3, 0},       {Number::Whole(-7), 2, 0},
  };
  // One object serves the whole sequence; a new one for each call would have nothing kept to hand
  // back wrongly.
  NumericFieldText kept;
  for (const Case& c : calls) {
    SCOPED_TRACE(::testing::Message()
                 << c.value.AsDouble() << " in " << c.width << "," << c.decimals);
    char fresh[256];
    const bool fresh_fits = FormatNumericField(c.value, c.width, c.decimals, fresh);
    std::string_view bytes;
    EXPECT_EQ(kept.Format(c.value, c.width, c.decimals, &bytes), fresh_fits);
    // The fresh text is taken by its width, with no reliance on a terminating zero in the buffer.
    EXPECT_EQ(bytes, std::string_view(fresh, static_cast<size_t>(c.width)));
  }
}

// Without a table, the area commands fail with 2001 and name their own call level, and cannot be
// retried. Stores fail instead as an unknown variable, with no level, and can be retried. Neither
// kind offers a default, unlike the width error.
TEST_F(FieldValueTest, OperationsWithoutATableOrFieldFail) {
  struct Case {
    const char* name;
    std::function<Status(WorkAreas&)> op;
    const char* message;
    const char* levels;
    bool can_retry;
  } cases[] = {
      {"append", [](WorkAreas& t) { return t.Append(); },
       "Error DBCMD/2001  Workarea not in use: DBAPPEND", "DBAPPEND(0)", false},
      {"delete all", [](WorkAreas& t) { return t.DeleteAll(); },
       "Error DBCMD/2001  Workarea not in use: DBEVAL", "DBEVAL(0)", false},
      {"pack", [](WorkAreas& t) { return t.Pack(); },
       "Error DBCMD/2001  Workarea not in use: __DBPACK", "__DBPACK(0)", false},
      {"store text", [](WorkAreas& t) { return t.Replace("PATNR", Text("1")); },
       "Error BASE/1003  Variable does not exist: PATNR", "", true},
      {"store number", [](WorkAreas& t) { return t.Replace("TC", Number::Whole(1)); },
       "Error BASE/1003  Variable does not exist: TC", "", true},
  };
  tables_.Select("2");  // an area without a table
  EXPECT_EQ(tables_.current_area(), 2);
  EXPECT_FALSE(tables_.Used());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Status s = c.op(tables_);
    ASSERT_TRUE(s.is_error());
    EXPECT_EQ(ErrorMessage(s.error()), c.message);
    EXPECT_EQ(Levels(s), c.levels);
    EXPECT_EQ(s.error().can_retry, c.can_retry);
    EXPECT_FALSE(s.error().can_default);
  }
  // An open table that lacks the field gives the same 1003 error as an area with no table.
  MakeCited();
  ASSERT_TRUE(tables_.Append().ok());
  Status s = tables_.Replace("CITING", Text("x"));
  ASSERT_TRUE(s.is_error());
  EXPECT_EQ(ErrorMessage(s.error()), "Error BASE/1003  Variable does not exist: CITING");
}

// A field named once follows the table its area holds: another table with
// the field elsewhere, one without it, none at all, then the first again.
TEST_F(FieldValueTest, NamedFieldsFollowTheTableInTheArea) {
  // Both names outlive every step, so whatever they keep from one table is still there when the
  // next one is installed.
  const FieldName tc("tc");
  const FieldName citing("CITING");
  // In citing, TC starts at byte 16 of the record, after the flag and PATNR; in other it starts at
  // byte 1 and is five wide. A position kept from the step before would therefore store to the
  // wrong bytes. The cited step has neither field and the closed step no table, so there both ways
  // of naming must fail alike.
  struct Step {
    const char* what;
    std::function<void()> install;
  } steps[] = {
      {"citing", [&] { MakeCiting(); }},
      {"tc first",
       [&] {
         MakeTable("other", {{"tc", "n", "5"}, {"citing", "c", "4"}});
       }},
      {"cited", [&] { MakeCited(); }},
      {"closed", [&] { ASSERT_TRUE(tables_.CloseAll().ok()); }},
      {"citing again", [&] { ASSERT_TRUE(tables_.Use("citing").ok()); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.install();
    if (tables_.Used()) {
      ASSERT_TRUE(tables_.Append().ok());
    }
    for (int round = 0; round < 2; ++round) {  // looked up, then kept
      Status named = tables_.Replace(tc, Number::Whole(12));
      // Copied into a string before the store by text, so that the comparison below is between two
      // separate readings.
      std::string named_tc(tables_.FieldView(tc));
      Status by_text = tables_.Replace("tc", Number::Whole(12));
      EXPECT_EQ(named.ok(), by_text.ok());
      if (named.is_error()) {
        EXPECT_EQ(ErrorMessage(named.error()), ErrorMessage(by_text.error()));
      }
      EXPECT_EQ(named_tc, tables_.FieldView("tc"));
      EXPECT_EQ(tables_.FieldNumber(tc).whole, tables_.FieldNumber("tc").whole);

      named = tables_.Replace(citing, Text("ab"));
      std::string named_citing(tables_.FieldKept(citing));
      by_text = tables_.Replace("citing", Text("ab"));
      EXPECT_EQ(named.ok(), by_text.ok());
      if (named.is_error()) {
        EXPECT_EQ(ErrorMessage(named.error()), ErrorMessage(by_text.error()));
      }
      EXPECT_EQ(named_citing, tables_.FieldKept("citing"));
    }
  }
  // Agreement alone would also hold if both ways were wrong, so the values of the last step are
  // checked outright: "ab" is padded to citing's 15, not to the 4 of other.
  EXPECT_EQ(tables_.FieldNumber(tc).whole, 12);
  EXPECT_EQ(tables_.FieldView(citing), "ab             ");
}

}  // namespace
}  // namespace citewalk::testing
