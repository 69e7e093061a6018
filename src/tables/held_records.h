// The records of a table kept in memory: each record's bytes (deletion flag
// included) without their trailing blanks, so that a line table of short
// lines takes little room and a search looks at the lines' own bytes only.
//
// Records are numbered from 1 to size(). A record reads as its kept bytes
// followed by blanks up to the record length the caller gives. bytes_used()
// counts what the records take, so that the owner can keep to a budget.
//
// Lines split from one block of text are appended with one copy for many of
// them: the bytes of their line ends come along and stay between the
// records, outside every record (the LF before a line becomes its flag, the
// CR is left over). They are not counted in bytes_used(), so the budget
// takes the same records either way; only lines of some length are copied
// so, so that a page of very short lines does not hold many of them.
#ifndef CITEWALK_TABLES_HELD_RECORDS_H_
#define CITEWALK_TABLES_HELD_RECORDS_H_

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vector/marks.h"
#include "vector/ways.h"

namespace citewalk {

class HeldRecords {
 public:
  uint32_t size() const { return static_cast<uint32_t>(spans_.size()); }
  // Memory the records take, with what a store of a longer record left
  // behind.
  size_t bytes_used() const { return size_ - line_end_bytes_ + spans_.size() * sizeof(Span); }
  // Adds a live record (blank flag) with the body `bodies[k]` after the
  // last one, for k from 0 on, while bytes_used() stays within `budget`;
  // stops at the first record that would exceed it. Returns the number of
  // records added. Every line of a loaded page comes this way, many lines
  // at once. With `one_block`, the bodies are lines split in order from one
  // block of memory at their CR LF line ends, each cut to its first bytes;
  // a body that stands just two bytes after the end of the one before (a
  // line end between them, neither cut nor trimmed) may be copied together
  // with it.
  size_t Append(const std::string_view* bodies, size_t count, size_t budget,
                bool one_block = false);
  // Replaces the bytes of record `recno` (flag included).
  void Store(uint32_t recno, std::string_view record);
  // The kept bytes of record `recno`: the record without trailing blanks.
  std::string_view Kept(uint32_t recno) const {
    const Span& span = spans_[recno - 1];
    return std::string_view(bytes_.get() + span.offset, span.length);
  }
  // The first record from `first` to `last` (1-based, inclusive) whose
  // kept bytes hold `needle` wholly inside [`from`, `to`) of the record, or
  // 0. The records are searched as one block of bytes while they lie in
  // record order, which they do until a store moves a record.
  uint32_t Find(uint32_t first, uint32_t last, size_t from, size_t to,
                std::string_view needle) const;
  // Whether the kept bytes of record `recno` hold `needle` wholly inside
  // [`from`, `to`) of the record; an empty needle is found nowhere.
  bool Holds(uint32_t recno, size_t from, size_t to, std::string_view needle) const {
    const Span& span = spans_[recno - 1];
    // The usual case, a marker within the first 16 positions of its line
    // (the row markers of a results page), is settled here where the
    // processor compares 16 bytes at once; FoundIn() takes the rest.
    if (Has16ByteCompares() && span.length > from && !needle.empty()) {
      const size_t length = std::min<size_t>(span.length, to) - from;
      if (needle.size() + 15 <= length) {
        const char* value = bytes_.get() + span.offset + from;
        for (uint32_t marks = PairMarks16(value, needle.front(), needle.back(), needle.size());
             marks != 0; marks &= marks - 1) {
          if (SameBytes(value + std::countr_zero(marks), needle.data(), needle.size())) return true;
        }
      }
    }
    return FoundIn(span, from, to, needle);
  }
  // Writes record `recno` as `length` bytes (blank-padded) into `out`.
  void CopyOut(uint32_t recno, char* out, size_t length) const;
  // Removes the records marked deleted ("*" flag) and records 1 to
  // `marked_through`; the others close up in their old order. Returns the
  // number of records left.
  uint32_t RemoveDeleted(uint32_t marked_through);
  // Removes every record and gives the memory back.
  void Release();

 private:
  struct Span {
    uint32_t offset;
    uint32_t length;
  };
  // Append() for at most kRunRecords records.
  static constexpr size_t kRunRecords = 128;
  size_t AppendRun(const std::string_view* bodies, size_t count, size_t budget, bool one_block);
  // Writes each record of `spans` that keeps bytes into `bytes`: its blank
  // flag, then its body from `bodies`. The records from each of `starts`
  // on go on from one another (a CR between them, the next flag over the
  // line end's LF) and are copied at once.
  static void PutRecords(char* bytes, const Span* spans, const std::string_view* bodies,
                         const uint8_t* starts, size_t segments, size_t count);
  // The length of `body` without its trailing blanks.
  static size_t TrimmedLength(std::string_view body);
  // Makes room for `more` bytes after the used ones and returns where they
  // go; Extend() also counts them as used.
  char* Grow(size_t more);
  char* Extend(size_t more);

  // Record by record, for records out of order.
  uint32_t FindEach(uint32_t first, uint32_t last, size_t from, size_t to,
                    std::string_view needle) const;
  // Whether `needle` stands wholly inside [`from`, `to`) of the kept bytes
  // of the record at `span`.
  bool FoundIn(const Span& span, size_t from, size_t to, std::string_view needle) const;
  // FoundIn() for the positions from `i` on of the `length` bytes at
  // `value`: the rest of the first kNearStart positions eight at a time
  // (or byte by byte), then the block search.
  static constexpr size_t kNearStart = 48;
  static bool FoundFrom(const char* value, size_t length, size_t i, std::string_view needle);

  // The records' bytes: size_ used of capacity_, grown by doubling;
  // line_end_bytes_ of the used ones are left-over CRs between records.
  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
  size_t line_end_bytes_ = 0;
  size_t capacity_ = 0;
  std::vector<Span> spans_;
  bool in_order_ = true;  // record offsets rise with the record numbers
};

}  // namespace citewalk

#endif  // CITEWALK_TABLES_HELD_RECORDS_H_
