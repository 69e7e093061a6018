// URL list (statements 142 to 163): walks the citation table from its first
// row and writes one search URL per line through QOut to the console and
// list0.txt: a reference query for a row with TC 1, and a patent-number
// query for each row of a row group. A row whose TC reads below 1 (a count
// too wide for the field, continued past the error) cannot start a group and
// is passed over without a line. Ends with area 2 current at end of file and
// list0.txt closed. Returns false when the run ended. An observer, when
// given, hears each URL with the row it was written for.
#ifndef CITEWALK_URLLIST_URL_LIST_WRITER_H_
#define CITEWALK_URLLIST_URL_LIST_WRITER_H_

#include <string>
#include <string_view>

#include "text/text.h"

namespace citewalk {

class FileFacilities;
class OutputChannel;
class RunObserver;
class StepRunner;
class WorkAreas;
struct RunState;

bool WriteUrlList(StepRunner& run, RunState& vars, WorkAreas& tables, OutputChannel& output,
                  FileFacilities& files, const std::string& server,
                  RunObserver* observer = nullptr);

// The two URL forms, `server` first, for the patent number `number` holds
// (its bytes without trailing blanks, as a field holds it); built as the
// list builds them.
Text ReferenceQuery(const std::string& server, std::string_view number);
Text PatentNumberQuery(const std::string& server, std::string_view number);

}  // namespace citewalk

#endif  // CITEWALK_URLLIST_URL_LIST_WRITER_H_
