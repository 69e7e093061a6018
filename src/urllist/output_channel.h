// Console output (QOUT) with the alternate output file (SET 18 / SET 19).
//
// QOut writes CR LF and then the text to the console and, while the
// alternate flag is on and a file is open, to the alternate file. The
// console copy is exact, except that on a terminal a byte of the text below
// 0x20 or 0x7F is shown as "?" so that page content cannot drive the
// terminal; the file always gets the exact bytes. The file is held
// exclusively while open, so its lines are collected and written in large
// pieces; all of them are in the file once it is closed. Closing the
// alternate file (SET 19 with another name or the empty text, or destroying
// the channel) writes 0x1A after the last line. Failed writes are not
// reported.
#ifndef CITEWALK_URLLIST_OUTPUT_CHANNEL_H_
#define CITEWALK_URLLIST_OUTPUT_CHANNEL_H_

#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/file.h"
#include "runtime/runtime_error.h"
#include "text/text.h"

namespace citewalk {

class OutputChannel {
 public:
  explicit OutputChannel(platform::Console& console) : console_(console) {}
  ~OutputChannel();
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;

  void QOut(std::string_view text);
  void QOut();
  // SET 18: "on..." (any case) switches on, "off..." switches off.
  void SetAlternate(std::string_view on_off);
  // SET 19, not additive: closes any open file, then, for a non-empty name,
  // creates it (".txt" added when it has no extension) truncated and held
  // exclusively. A failed creation is the "TERM" 20 "Create error" 2013
  // error (retry: call again; default: no file is open).
  Status SetAlternateFile(const Text& name);
  bool alternate_open() const { return file_ != platform::kNoFile; }

 private:
  void WriteToFile(std::string_view bytes);
  void FlushFile();
  void CloseFile();
  platform::Console& console_;
  bool alternate_on_ = false;
  platform::NativeFile file_ = platform::kNoFile;
  std::string pending_;  // bytes for the file not yet written
  std::string line_;     // the line QOut() is writing, its storage kept
};

}  // namespace citewalk

#endif  // CITEWALK_URLLIST_OUTPUT_CHANNEL_H_
