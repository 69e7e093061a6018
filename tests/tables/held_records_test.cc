// The search of held records agrees with a plain search of each record's
// field wherever the needle stands: in a line's first bytes, which are
// looked at in groups, beyond them, across two records and outside the
// field, where it does not count.
#include "tables/held_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vector/ways.h"

namespace citewalk {
namespace {

// Whether the field [from, to) of `body` held as a record (blank flag, no
// trailing blanks) holds `needle`.
bool PlainFieldHolds(const std::string& body, size_t from, size_t to, std::string_view needle) {
  std::string record = " " + body;
  record.erase(record.find_last_not_of(' ') + 1);
  if (record.size() <= from) return false;
  return record.substr(from, std::min(record.size(), to) - from).find(needle) != std::string::npos;
}

TEST(HeldRecordsTest, FindAgreesWithAPlainSearchOfTheField) {
  const std::string needle = "top>";
  const size_t fields[][2] = {{1, 1000}, {1, 30}, {7, 1000}};
  for (size_t length = 1; length <= 90; ++length) {
    for (size_t place = 0; place <= length; ++place) {
      // Near matches all along, the needle over them where it fits.
      std::string body(length, '.');
      for (size_t d = 0; d + 4 <= length; d += 6) body.replace(d, 4, "top.");
      if (place + needle.size() <= length) body.replace(place, needle.size(), needle);
      HeldRecords held;
      const std::string_view bodies[] = {body};
      ASSERT_EQ(held.Append(bodies, 1, 1 << 20), 1u);
      for (const auto& field : fields) {
        const uint32_t expected = PlainFieldHolds(body, field[0], field[1], needle) ? 1 : 0;
        ASSERT_EQ(held.Find(1, 1, field[0], field[1], needle), expected)
            << length << " bytes, needle at " << place << ", field from " << field[0];
      }
    }
  }
}

TEST(HeldRecordsTest, FindNamesTheRecordOfTheFirstHitInTheField) {
  // Lines of many lengths, the needle in one of them only, or split over
  // the end of one line and the start of the next, which is no hit.
  std::vector<std::string> lines;
  for (size_t k = 0; k < 200; ++k) {
    lines.push_back(std::string(k % 37 + 1, static_cast<char>('a' + k % 26)));
  }
  for (size_t target = 1; target < lines.size(); target += 7) {
    std::vector<std::string> bodies_held = lines;
    bodies_held[target - 1] += "to";
    bodies_held[target] = "p>" + bodies_held[target] + "top>";
    std::vector<std::string_view> bodies(bodies_held.begin(), bodies_held.end());
    HeldRecords held;
    ASSERT_EQ(held.Append(bodies.data(), bodies.size(), 1 << 20), bodies.size());
    const uint32_t last = static_cast<uint32_t>(bodies.size());
    EXPECT_EQ(held.Find(1, last, 1, 1000, "top>"), target + 1) << "target " << target;
    EXPECT_EQ(held.Find(static_cast<uint32_t>(target + 2), last, 1, 1000, "top>"), 0u);
  }
}

TEST(HeldRecordsTest, LinesFromOneBlockAreHeldAsLinesAppendedOneByOne) {
  // Lines as a page has them: long and short ones, some with trailing
  // blanks, empty or blank, some longer than the field, split where they
  // stand in the block; and the same lines as separate strings.
  constexpr size_t kKeep = 40;
  const std::string lines[] = {"<td class=a>first of the rows</td>",
                               "<td class=b>the second row</td>",
                               "fifteen bytes..",
                               "sixteen bytes...",
                               "seventeen bytes..",
                               "",
                               "     ",
                               "a line with blanks after it       ",
                               "a line after the blanks, kept whole",
                               std::string(kKeep + 1, 'x'),
                               "after a cut line, twenty-odd bytes",
                               std::string(3 * kKeep, 'y') + " ",
                               "x",
                               "the last line, ended like the others"};
  std::string block;
  for (const std::string& line : lines) block += line + "\r\n";
  std::string_view split[std::size(lines)];
  size_t rest = 0;
  ASSERT_EQ(SplitAtPairs(block, '\r', '\n', kKeep, split, std::size(lines), &rest),
            std::size(lines));
  std::vector<std::string> apart(split, split + std::size(lines));
  const std::vector<std::string_view> apart_views(apart.begin(), apart.end());

  // Each budget three ways: the lines copied together, copied one by one,
  // and held where they lie in a block the records take (with a spare byte
  // before the first line), which only a budget that even a block of line
  // ends keeps to allows.
  std::vector<size_t> budgets;
  for (size_t budget = 0; budget <= 1000; budget += 7) budgets.push_back(budget);
  budgets.push_back(1 << 20);
  for (size_t budget : budgets) {
    HeldRecords joined;
    HeldRecords alone;
    HeldRecords taken;
    LineBlock line_block{std::make_unique<char[]>(block.size() + 1), block.size() + 1};
    std::memcpy(line_block.bytes.get() + 1, block.data(), block.size());
    std::string_view in_block[std::size(lines)];
    ASSERT_EQ(SplitAtPairs(std::string_view(line_block.bytes.get() + 1, block.size()), '\r', '\n',
                           kKeep, in_block, std::size(lines), &rest),
              std::size(lines));
    const size_t count = joined.Append(split, std::size(lines), budget, /*one_block=*/true);
    ASSERT_EQ(alone.Append(apart_views.data(), apart_views.size(), budget), count) << budget;
    ASSERT_EQ(taken.Append(in_block, std::size(lines), budget, /*one_block=*/true, &line_block),
              count)
        << budget;
    EXPECT_EQ(line_block.bytes == nullptr, budget == (1u << 20)) << budget;
    EXPECT_EQ(joined.bytes_used(), alone.bytes_used()) << budget;
    EXPECT_EQ(taken.bytes_used(), alone.bytes_used()) << budget;
    for (uint32_t recno = 1; recno <= count; ++recno) {
      ASSERT_EQ(taken.Kept(recno), alone.Kept(recno)) << "record " << recno;
    }
    if (count > 0) {
      const uint32_t last = static_cast<uint32_t>(count);
      EXPECT_EQ(taken.Find(1, last, 0, 1000, "\r"), 0u);
      EXPECT_EQ(taken.Find(1, last, 1, 1000, "yy "), 0u);  // a cut tail is in no record
      EXPECT_EQ(taken.Find(1, last, 1, 1000, "row</td>"), count >= 2 ? 2u : 0u);
    }
    for (uint32_t recno = 1; recno <= count; ++recno) {
      ASSERT_EQ(joined.Kept(recno), alone.Kept(recno)) << "record " << recno;
    }
    if (count == 0) continue;
    // The line ends left between the records are in none of them.
    const uint32_t last = static_cast<uint32_t>(count);
    EXPECT_EQ(joined.Find(1, last, 0, 1000, "\r"), 0u);
    EXPECT_EQ(joined.Find(1, last, 0, 1000, "</td>\r"), 0u);
    EXPECT_EQ(joined.Find(1, last, 1, 1000, "row</td>"), count >= 2 ? 2u : 0u);
  }
}

}  // namespace
}  // namespace citewalk
