// PLACEHOLDER: to be replaced by the real URL list writer.
#include "urllist/url_list_writer.h"
namespace citewalk {
bool WriteUrlList(BatchRun&) { return true; }
Text ReferenceQuery(const std::string&, const Text&) { return Text(); }
Text PatentNumberQuery(const std::string&, const Text&) { return Text(); }
}  // namespace citewalk
